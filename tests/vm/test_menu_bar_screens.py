"""Favourites, search, the hardware monitor and the language list, in one visit to setup and a second after a reset."""

import struct

from setup_screen import (
    ACCENT,
    ask_for_setup,
    focused_row,
    settled_screen,
    shows_dialog,
    shows_page,
    strike,
    wait_for_page,
)

FAVOURITES = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"
MONITOR = (850, 120, 1020, 680)
MAP_TITLE = (624, 82, 800, 100)  # "My Favorite & Shortcut"


def shows_map(image):
    return any(image.getpixel((x, y)) == ACCENT for x in range(MAP_TITLE[0], MAP_TITLE[2]) for y in range(82, 100))


def favourites(board):
    data = board.flash.variable("MyFav", FAVOURITES) or b""
    return [struct.unpack_from("<3H", data, offset) for offset in range(0, len(data), 6)]


def test_readings_favourites_search_and_languages(board):
    board.start()
    ask_for_setup(board)
    page = wait_for_page(board)
    row = focused_row(page)

    # The readings change on their own, and the focus stays where it was.
    later = board.wait_for_screen(lambda image: image.crop(MONITOR) != page.crop(MONITOR), "new readings")
    assert focused_row(later) == row

    # F3, a setting of the tree, and a save with reset.
    assert shows_map(strike(board, "f3"))
    strike(board, "down enter esc")
    assert shows_page(settled_screen(board))
    strike(board, "f10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_boot()
    kept = favourites(board)
    assert len(kept) == 17 and kept[-1][2] == 10004, kept

    ask_for_setup(board)
    wait_for_page(board)
    # F9: one letter is refused, a word that is nowhere finds nothing, and a real one finds rows.
    strike(board, "f9")
    board.type("a")
    assert shows_dialog(strike(board, "enter"))
    strike(board, "enter backspace")
    board.type("zzz")
    assert shows_dialog(strike(board, "enter"))
    strike(board, "enter backspace backspace backspace")
    board.type("boot")
    results = strike(board, "enter")
    assert not shows_dialog(results)
    assert shows_page(strike(board, "esc"))

    # The language list, from the menu bar: the choice is stored at once.
    strike(board, "tab right enter")
    strike(board, "down enter")
    assert board.flash.variable("PlatformLang") == b"fr-FR\0"
