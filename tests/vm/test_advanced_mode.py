"""Advanced mode on real firmware."""

from PIL import ImageChops
from programs import bootable
from setup_screen import ACCENT, PAGE, TAB_MARK_Y, focused_row, settled_screen

PLACE = (200, 730, 232, 762)  # as large as the cursor
MAIN_TAB, ADVANCED_TAB = 170, 318


def wait_for_tab(board, x):
    """Until the tab at x is lit and its page has slid in."""
    return board.wait_for_screen(
        lambda image: image.size == (1024, 768) and image.getpixel((x, TAB_MARK_Y)) == ACCENT and focused_row(image),
        "the tab and its page",
    )


def check_cursor(board):
    board.move_pointer(900, 700)
    board.move_pointer(901, 700)  # taken only after the pass that drew the first
    screen = board.screenshot()
    assert screen.size == (1024, 768)
    bare = screen.crop(PLACE)

    board.move_pointer(*PLACE[:2])
    shown = board.wait_for_screen(lambda image: image.crop(PLACE) != bare, "the cursor")
    left, top, _, _ = ImageChops.difference(shown.crop(PLACE), bare).getbbox()
    assert left <= 1 and top <= 1, "the cursor's tip is at the pointer"

    board.move_pointer(800, 700)
    board.wait_for_screen(lambda image: image.crop(PLACE) == bare, "the cursor to leave no trace")


def test_keys_and_tablet_move_through_the_pages_and_quitting_boots(board):
    board.add_sata_drive(bootable())
    board.start()
    board.wait_for_signal("before-key-wait")
    board.press("delete")
    wait_for_tab(board, MAIN_TAB)
    check_cursor(board)

    board.click(ADVANCED_TAB, TAB_MARK_Y - 10)
    first = focused_row(wait_for_tab(board, ADVANCED_TAB))
    board.press("end")  # the last row is one of the firmware's own formsets
    board.wait_for_screen(lambda image: (focused_row(image) or 0) > PAGE[3] - 40, "the last row")
    settled_screen(board)  # a key that comes while setup still reads the last one is dropped
    board.press("enter")
    board.wait_for_screen(lambda image: focused_row(image) == first, "that formset's back row")
    settled_screen(board)
    board.press("esc")
    board.wait_for_screen(lambda image: (focused_row(image) or 0) > PAGE[3] - 40, "the last row again")
    settled_screen(board)

    board.press("esc")
    board.wait_for_screen(lambda image: not focused_row(image), "the question")
    board.press("enter")
    board.wait_for_log("loader: file=")
    board.wait_for_signal("first-boot-attempted")  # the loader has returned, so setup runs again
    wait_for_tab(board, MAIN_TAB)
    check_cursor(board)
