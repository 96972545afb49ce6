"""The POST screen, its keys, and the choice of what boots."""

import re
import struct
import zlib

import pytest
from programs import guest

from kova.vm.load_options import LoadOption, utf16

WAIT_FOREVER = 0xFFFF
SCAN_F5, SCAN_F6 = 15, 16
PROMPT_BAND = (0, 768 - 60 - 19, 1024, 768 - 60)


def add_loaders(board, *wishes):
    """Boot0000 and on, each with its wish to guests/loader.cpp."""
    drive = board.add_sata_drive({"loader.efi": guest("loader")})
    for number, wish in enumerate(wishes):
        option = LoadOption(f"Loader {number}", drive.device_path("loader.efi"), optional_data=utf16(wish))
        board.flash.add_boot_option(number, option)


def add_hot_key(board, number, scan_code):
    one_key = 1 << 30
    crc = zlib.crc32(board.flash.variable(f"Boot{number:04X}"))
    board.flash.set_variable(f"Key{number:04X}", struct.pack("<IIHHH", one_key, crc, number, scan_code, 0))


def start_and_wait_for_keys(board):
    board.flash.set_numbers("Timeout", WAIT_FOREVER)
    board.flash.add_driver(guest("post_observer_driver"), before_setup=True)
    board.start()
    board.wait_for_log("wait begins")


def test_logo_then_text_screen_then_boot_menu(board):
    add_loaders(board, "stay")
    start_and_wait_for_keys(board)
    screen = board.screenshot()
    left, _, right, _ = screen.crop((0, 0, 1024, PROMPT_BAND[1])).getbbox()
    assert right - left > 200, "no logo"
    left, _, right, _ = screen.crop(PROMPT_BAND).getbbox()
    assert right - left > 380, "no prompt"
    assert not board.text().strip()

    board.press("x", "shift-delete", "tab")
    board.wait_for_text(r"KOVA UEFI BIOS 1\.00\.B1 \(2026\)")  # the firmware of the flash
    assert not board.screenshot().crop(PROMPT_BAND).getbbox()
    assert "wait ends" not in board.log and "loader:" not in board.log

    board.press("F8")
    board.wait_for_log("wait ends: setup=0 flow=6")


@pytest.mark.parametrize("key", ["delete", "F2"])
def test_setup_key(board, key):
    start_and_wait_for_keys(board)
    board.press(key)
    board.wait_for_log("wait ends: setup=1 flow=0")


def test_operating_system_asks_for_setup(board):
    board.flash.set_variable("OsIndications", struct.pack("<Q", 1))
    start_and_wait_for_keys(board)
    board.wait_for_log("wait ends: setup=1 flow=0 stored=4")
    board.stop()
    assert board.flash.variable("OsIndications") == bytes(8)


def test_hot_key_starts_its_option_unless_that_has_changed(board):
    add_loaders(board, "stay", "stay", "stay")
    add_hot_key(board, 1, SCAN_F5)
    add_hot_key(board, 2, SCAN_F6)
    board.flash.set_variable("Boot0001", board.flash.variable("Boot0001") + utf16("changed"))
    start_and_wait_for_keys(board)
    board.press("F5", "F6")
    assert board.wait_for_log(r"loader: .* BootCurrent=(\w+)")[1] == "0002"


def test_boot_next_comes_before_the_order(board):
    add_loaders(board, "stay", "return")
    board.flash.set_numbers("BootNext", 1)
    board.flash.set_numbers("Timeout", 0)
    board.start()
    board.wait_for_log("options=stay")
    assert re.findall(r"BootCurrent=(\w+) BootNext=(\w+)", board.log) == [("0001", "none"), ("0000", "none")]
