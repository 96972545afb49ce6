"""The graphical setup's window on real firmware."""

from PIL import ImageChops
from programs import bootable

CURSOR_SIZE = 32


def square(x, y):
    return x, y, x + CURSOR_SIZE, y + CURSOR_SIZE


def enter_setup(board):
    board.wait_for_signal("before-key-wait")
    board.press("delete")
    board.wait_for_signal("after-key-wait")
    board.wait_for_screen(lambda image: image.size == (1024, 768), "the video mode of setup")


def test_cursor_follows_the_tablet_and_leaving_boots(board):
    board.add_sata_drive(bootable())
    board.start()
    enter_setup(board)
    board.move_pointer(900, 700)
    board.move_pointer(901, 700)  # taken only after the pass that drew the first
    place = square(200, 730)
    bare = board.screenshot().crop(place)

    board.move_pointer(*place[:2])
    shown = board.wait_for_screen(lambda image: image.crop(place) != bare, "the cursor")
    left, top, _, _ = ImageChops.difference(shown.crop(place), bare).getbbox()
    assert left <= 1 and top <= 1, "the cursor's tip is at the pointer"

    board.move_pointer(900, 700)
    board.wait_for_screen(lambda image: image.crop(place) == bare, "the cursor to leave no trace")

    board.press("esc")
    board.wait_for_signal("before-boot")
    assert board.screenshot().getbbox() is None
