"""The graphical setup's window on real firmware."""

from PIL import ImageChops
from programs import bootable

PLACE = (200, 730, 232, 762)  # as large as the cursor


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


def test_cursor_follows_the_tablet_before_and_after_a_boot(board):
    board.add_sata_drive(bootable())
    board.start()
    board.wait_for_signal("before-key-wait")
    board.press("delete")
    board.wait_for_signal("after-key-wait")
    board.wait_for_screen(lambda image: image.size == (1024, 768), "the video mode of setup")
    check_cursor(board)

    board.press("esc")
    board.wait_for_log("loader: file=")
    board.wait_for_signal("first-boot-attempted")  # the loader has returned, so setup runs again
    check_cursor(board)
