"""Favourites, search, the hardware monitor and the language list, in one visit to setup and a second after a reset."""

import struct

from PIL import ImageChops
from setup_screen import (
    ACCENT,
    PAGE,
    PROMPTS,
    TAB_MARK_Y,
    ask_for_setup,
    focused_row,
    lit_tab,
    settled_screen,
    shows_dialog,
    shows_page,
    strike,
    wait_for_page,
)

FAVOURITES = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"
MONITOR = (850, 120, 1020, 680)
MAP_TITLE = (624, 82, 800, 100)  # "My Favorite & Shortcut"
FAVOURITES_TAB, MAIN_TAB, BOOT_TAB = 84, 170, 475  # the middles of their marks
FIRST_FAVOURITE = (700, 129)  # on the favourites page
VALUES_X = 500  # a row's value is right of this


def shows_map(image):
    return any(image.getpixel((x, y)) == ACCENT for x in range(MAP_TITLE[0], MAP_TITLE[2]) for y in range(82, 100))


def on_tab(image, middle):
    lit = lit_tab(image)
    return lit is not None and abs(lit - middle) < 10


def focused_prompt(image):
    top = focused_row(image)
    return image.crop((PROMPTS[0], top, PROMPTS[2], top + 30))


def still_screen(board):
    """Once the page has stopped sliding."""
    last = settled_screen(board)
    while (now := settled_screen(board)) != last:
        last = now
    return now


def resting_screen(board, what):
    """Once the page has come to rest, which is when its focus is drawn. Two equal screens in a row do not show that:
    the last steps of a slide move nothing, and a slow guest may draw none between two looks."""
    still_screen(board)
    return board.wait_for_screen(lambda image: focused_row(image) is not None, what)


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
    # After the reset the new favourite is the last row of the favourites tab, and F4 on the favourites page opens it
    # on its own page.
    board.click(FAVOURITES_TAB, TAB_MARK_Y - 10)
    settled_screen(board)  # takes the pointer off the tab's mark
    board.wait_for_screen(lambda image: on_tab(image, FAVOURITES_TAB) and focused_row(image), "the favourites tab")
    strike(board, "end")
    last_favourite = resting_screen(board, "the last favourite")  # once the list has scrolled
    strike(board, "f3")
    board.click(*FIRST_FAVOURITE)
    strike(board, "end")
    strike(board, "f4")
    opened = resting_screen(board, "the focused row of the page")
    assert shows_page(opened) and on_tab(opened, MAIN_TAB)
    assert focused_prompt(opened) == focused_prompt(last_favourite)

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

    # A setting changed among the results shows the change on its own page, where the search began.
    board.click(BOOT_TAB, TAB_MARK_Y - 10)
    still_screen(board)  # a key that comes while the page slides in is dropped
    strike(board, "down")  # from the tab to the page's first row
    before = resting_screen(board, "the focused row of the page")
    assert on_tab(before, BOOT_TAB)
    strike(board, "f9")
    board.type("page animation")
    strike(board, "enter down right down enter down enter esc")
    after = resting_screen(board, "the page where the search began")
    assert on_tab(after, BOOT_TAB) and focused_row(after) == focused_row(before)
    changed = ImageChops.difference(before.crop(PAGE), after.crop(PAGE)).getbbox()
    assert changed and changed[0] >= VALUES_X, changed

    # The language list, from the menu bar: the choice is stored at once.
    strike(board, "tab right enter")
    strike(board, "down enter")
    assert board.flash.variable("PlatformLang") == b"fr-FR\0"
