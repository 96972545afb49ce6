"""The power-on password, and the boxes that other drivers get from the post manager."""

import re
import struct
import time
from pathlib import Path

from programs import bootable, guest

SETTINGS = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
BUILD_SETTINGS = Path(__file__).parents[2] / "src/platform/build_settings.h"
WRONG_PASSWORD = 0x03051001


def encoded(password):
    multiplier = int(re.search(r"kPasswordMultiplier = (\w+)", BUILD_SETTINGS.read_text())[1], 0)
    characters = password.upper().ljust(20, "\0")
    return struct.pack("<20H", *(ord(one) ^ (place * multiplier & 0xFFFF) for place, one in enumerate(characters, 1)))


def wait_for_field(board, content=""):
    board.wait_for_text(rf"│ {re.escape(content)} +│\n.*│\n.*└")


def enter_wrong_password(board, password):
    board.type(password)
    board.press("enter")
    board.wait_for_text("Invalid Password")


def test_power_on_password(board):
    board.flash.set_variable("OXAZULSetup", encoded("abc") + encoded("xyz") + b"\1", SETTINGS)
    board.flash.set_numbers("Timeout", 0)
    board.add_sata_drive(bootable())
    board.start()
    board.wait_for_text("Enter Password")
    for attempt in range(3):
        enter_wrong_password(board, "abcd")
        if attempt < 2:
            board.press("enter")
    board.wait_for_status_code(WRONG_PASSWORD)
    board.wait_for_signal("password-prompt-end")
    board.type("xyz")
    board.press("enter")
    assert "password-given" not in board.log and "loader:" not in board.log

    board.reset()
    board.wait_for_signal("password-prompt-start")
    board.wait_for_text("Enter Password")
    for _ in range(2):
        enter_wrong_password(board, "xy")
        board.press("enter")
    board.type("no")
    wait_for_field(board, "**")
    board.press("esc")
    wait_for_field(board)
    board.type("ABC")
    board.press("enter")
    board.wait_for_signal("user-password-given")
    board.wait_for_log("^loader:")


def test_boxes_for_another_driver(board):
    board.flash.add_driver(guest("box_driver"))
    board.flash.set_numbers("Timeout", 0xFFFF)
    board.start()
    board.wait_for_text("Log in")
    # A box drops the keys that wait behind the one it reads, so each is struck once the last has shown.
    for typed in "A", "Ad", "Ada":
        board.press(typed[-1])
        board.wait_for_text(rf"Name +\[{typed} ")
    board.press("tab")
    board.press("4")
    board.wait_for_text(r"PIN  \[\*   \]")
    board.press("!")  # refused, so nothing shows; a moment lets the box finish with it
    time.sleep(0.5)
    board.press("2")
    board.wait_for_text(r"PIN  \[\*\*  \]")
    board.press("enter")
    board.wait_for_log("boxes: entry .*(?i:success) Ada 42$")

    board.wait_for_text("Keep the old settings")
    board.press("right", "enter")
    board.wait_for_log("boxes: message .*(?i:success) 1$")

    board.wait_for_text("60%.*\n.*█{10}")
    board.press("s")
    board.wait_for_log("boxes: progress .*(?i:success) s$")

    board.wait_for_text("ENTER to choose")
    board.press("down", "enter")
    board.wait_for_log("boxes: menu .*(?i:success) 3$")


def test_a_text_mode_box_draws_the_glyphs_of_its_language(board):
    board.flash.set_variable("OXAZULSetup", encoded("abc") + encoded("xyz") + b"\1", SETTINGS)
    board.flash.set_variable("PlatformLang", b"ja-JP\0")
    board.start()
    board.wait_for_text("┌─パ ス ワ ー ド を 入 力 ─")  # a wide glyph takes two cells
    rows = board.text().split("\n")
    row = next(number for number, line in enumerate(rows) if "┌" in line)
    column = rows[row].index("┌")
    # The console's cells of 8 by 19 pixels lie in the middle of the screen.
    columns, lines = map(int, re.findall(r"^text screen (\d+)x(\d+)", board.log, re.MULTILINE)[-1])
    screen = board.screenshot().convert("L")
    left, top = (screen.width - 8 * columns) // 2, (screen.height - 19 * lines) // 2
    title = screen.crop((left + 8 * (column + 2), top + 19 * row, left + 8 * (column + 18), top + 19 * (row + 1)))
    # Eight wide glyphs have far more ink than the frame's line alone, which is all a missing glyph leaves.
    assert sum(value > 128 for value in title.getdata()) > 2 * 16 * 8
