"""The driver-health pages, with the board's ailing driver: its controllers are listed and one is repaired."""

from itertools import groupby

from setup_screen import FAINTEST_TEXT, PROMPTS, ask_for_setup, prompts, strike, wait_for_page

WAIT_FOR_EVER = 0xFFFF
TO_HEALTH_PAGE = "right right down down down down down down down enter"
WORD_GAP = 14  # wider than a space, narrower than the blanks before the state


def line_bands(image):
    """The top and bottom of each line of the page's prompts."""
    green = image.crop(PROMPTS).getchannel("G")
    inked = [green.crop((0, y, green.width, y + 1)).getextrema()[1] > FAINTEST_TEXT for y in range(green.height)]
    bands, y = [], 0
    for ink, run in groupby(inked):
        length = len(list(run))
        if ink and length > 5:
            bands.append((PROMPTS[1] + y, PROMPTS[1] + y + length))
        y += length
    return bands


def state_words(image):
    """For each line, the picture of what follows the name: the state the driver reports."""
    words = []
    for top, bottom in line_bands(image):
        line = image.crop((PROMPTS[0], top, PROMPTS[2], bottom)).getchannel("G")
        columns = [
            x for x in range(line.width) if line.crop((x, 0, x + 1, line.height)).getextrema()[1] > FAINTEST_TEXT
        ]
        start = next((b for a, b in zip(columns, columns[1:]) if b - a > WORD_GAP), columns[0])
        words.append(image.crop((PROMPTS[0] + start, top, PROMPTS[0] + columns[-1] + 1, bottom)))
    return words


def test_the_page_lists_the_controllers_and_a_repaired_one_then_reads_healthy(board):
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    board.switches["ailing-driver"] = "on"
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    assert prompts(strike(board, TO_HEALTH_PAGE)) == "xx", "the way back and the one driver"

    devices = strike(board, "down enter")
    assert prompts(devices) == "xxx", "the way back and the two controllers"
    _, healthy, ailing = state_words(devices)
    assert ailing != healthy and ailing.width > healthy.width

    strike(board, "down down enter")
    board.wait_for_log("^ailing driver: controller 1 repaired$")
    _, healthy, repaired = state_words(strike(board, "up up"))
    assert repaired == healthy
    assert "controller 0 repaired" not in board.log
