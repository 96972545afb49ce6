"""Working the graphical setup, and reading its screen by the theme's colours."""

from itertools import groupby

ACCENT = (0x1C, 0xEC, 0xFE)
FOCUS_FILL = (0x15, 0x44, 0x4B)
PANEL = (0x2B, 0x2C, 0x2D)
FIELD = (0x11, 0x13, 0x16)
FAINTEST_TEXT, BRIGHTEST_GREYED_TEXT = 0x58, 0x88  # by their green

SCREEN = (1024, 768)
TAB_MARK_Y = 102
BAND_X = 18  # inside a row's band, left of everything on it
PAGE = (0, 111, 837, 577)
PROMPTS = (44, 111, 500, 577)
OUT_OF_THE_WAY = (1000, 750), (1001, 750)


def lit_tab(image):
    """The middle of the mark under the current tab, or None."""
    marked = [x for x in range(PAGE[2]) if image.getpixel((x, TAB_MARK_Y)) == ACCENT]
    return marked[len(marked) // 2] if marked else None


def focused_row(image):
    """The top of the band of the row that has the focus, or None."""
    return next((y for y in range(PAGE[1], PAGE[3]) if image.getpixel((BAND_X, y)) == FOCUS_FILL), None)


def shows_page(image):
    return image.size == SCREEN and focused_row(image)


def shows_dialog(image):
    return image.size == SCREEN and image.getpixel((2, SCREEN[1] // 2)) == PANEL


def prompts(image):
    """A letter for each line of the page: "g" if it is greyed, else "x"."""
    green = image.crop(PROMPTS).getchannel("G")
    brightest = [green.crop((0, y, green.width, y + 1)).getextrema()[1] for y in range(green.height)]
    runs = [list(run) for inked, run in groupby(brightest, lambda value: value > FAINTEST_TEXT) if inked]
    return "".join("x" if max(run) > BRIGHTEST_GREYED_TEXT else "g" for run in runs if len(run) > 5)


def settled_screen(board):
    """The screen, once all input has been acted on and drawn. Only animations may still run."""
    for place in OUT_OF_THE_WAY:
        board.move_pointer(*place)  # the second move is taken a whole pass of the loop after the first
    return board.screenshot()


def strike(board, keys):
    """Keys that stay in setup, with spaces between. It drops a key that comes while it reads the last one."""
    for key in keys.split():
        board.press(key)
        screen = settled_screen(board)
    return screen


def wait_for_page(board):
    board.wait_for_screen(shows_page, "a page of setup")
    return settled_screen(board)


def ask_for_setup(board):
    board.wait_for_signal("before-key-wait")
    board.press("delete")
