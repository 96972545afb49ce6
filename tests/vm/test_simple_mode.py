"""Simple mode and the fan control page on real firmware."""

from setup_screen import ACCENT, ask_for_setup, settled_screen, wait_for_page

CONTROL = (0x38, 0x3C, 0x41)  # a button's face
SWITCH_ALL = (910, 333)
OPTIMIZE_ALL = (50, 145)
MANUAL = (775, 463)
APPLY = (481, 657)
MIDDLE_POINT = (528, 261)  # the manual curve's middle point at 40 degrees and 50 percent, as the board starts
MANUAL_PROFILE, CPU_FAN_PROFILE_BYTE = 3, 1


def lit(pixel):
    """The accent of a focused button, which its face shades a little."""
    return all(abs(a - b) <= 8 for a, b in zip(pixel, ACCENT))


def stored(board, name):
    return next((variable.data for key, variable in board.flash.variables().items() if key[0] == name), None)


def test_f7_shows_simple_mode_and_a_dragged_manual_curve_is_saved(board):
    board.start()
    ask_for_setup(board)
    wait_for_page(board)

    board.press("F7")
    simple = board.wait_for_screen(lambda image: image.getpixel(SWITCH_ALL) == CONTROL, "simple mode")
    simple.save(board.folder / "simple-mode.png")
    # The fans turn: their pictures change between two screens.
    first = settled_screen(board).crop((28, 498, 66, 536))
    board.wait_for_screen(lambda image: image.crop((28, 498, 66, 536)) != first, "a turning fan")

    board.press("F6")
    board.wait_for_screen(lambda image: image.getpixel(OPTIMIZE_ALL) == CONTROL, "the fan page")
    board.click(*MANUAL)
    board.wait_for_screen(lambda image: lit(image.getpixel(MANUAL)), "the manual profile")
    board.drag(MIDDLE_POINT, (MIDDLE_POINT[0], MIDDLE_POINT[1] - 20), (MIDDLE_POINT[0], MIDDLE_POINT[1] - 40))
    board.click(*APPLY)
    settled_screen(board).save(board.folder / "fan-page.png")
    before = stored(board, "ZFan")

    board.press("esc")
    board.press("F10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.stop()
    after = stored(board, "ZFan")
    assert after and after[CPU_FAN_PROFILE_BYTE] == MANUAL_PROFILE
    assert after != before
