"""The KOVA User Profile item of the Tools tab: settings saved to a USB drive and loaded back."""

import pytest
from setup_screen import ask_for_setup, settled_screen, shows_dialog, strike, wait_for_page
from test_forms import SETUP
from test_setup import NEXT_OPTION, SLOT_SPEED, TO_PCI_PAGE

TO_PROFILE_ROW = "right right right right right down down down"
HEADER_SIZE = 20  # of a profile file, before the copy of "Setup"


@pytest.fixture(autouse=True)
def patient_post(board):
    board.flash.set_numbers("Timeout", 0xFFFF)


def open_profile_page(board):
    ask_for_setup(board)
    wait_for_page(board)
    tools = strike(board, TO_PROFILE_ROW)
    board.press("enter")
    board.wait_for_screen(lambda image: image != tools and not shows_dialog(image), "the profile page")
    return settled_screen(board)


def answer(board, keys, what):
    """Presses the keys that open a dialog, waits for it, and gives its picture."""
    strike(board, keys)
    return board.wait_for_screen(shows_dialog, what)


def save_as(board, key, name):
    board.press(key)
    board.wait_for_screen(shows_dialog, "the name box")
    board.type(name)
    message = answer(board, "enter", "the message")
    board.press("enter")
    return message


def leave_and_save(board):
    answer(board, "esc", "the exit question")
    board.press("enter")
    wait_for_page(board)
    strike(board, "f10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_boot()


def test_a_saved_profile_brings_a_changed_value_back(board):
    drive = board.add_usb_drive(label="PROFILES")
    board.start()
    page = open_profile_page(board)
    page.save(board.folder / "profile_page.png")
    save_as(board, "f2", "P")
    save_as(board, "ctrl-f2", "P")
    board.stop()

    files = drive.files()
    assert "P.CMO" in files and "P_setting.txt" in files, files
    profile = drive.read("P.CMO")
    text = drive.read("P_setting.txt")
    assert text[:2] == b"\xff\xfe" and text.endswith("\r\n".encode("utf-16-le"))
    lines = text[2:].decode("utf-16-le").split("\r\n")
    assert lines[0].startswith("[") and any(line.startswith("Graphics Slot Speed [") for line in lines)
    assert not any("assword [" in line for line in lines)
    before = board.flash.variable("Setup", SETUP)
    assert profile[HEADER_SIZE:] == before

    # Another value, stored, then the profile loaded over it.
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    strike(board, f"{TO_PCI_PAGE} end {NEXT_OPTION}")
    strike(board, "f10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_boot()
    board.stop()
    changed = board.flash.variable("Setup", SETUP)
    assert changed[SLOT_SPEED] != before[SLOT_SPEED]

    # A damaged copy changes nothing, and a save over it that the drive refuses keeps it.
    damaged_profile = profile[:-1] + bytes([profile[-1] ^ 1])
    drive.write({"P.CMO": damaged_profile})
    drive.set_read_only("P.CMO")
    board.start()
    open_profile_page(board)
    answer(board, "enter", "the load question")
    damaged = answer(board, "enter", "the damage message")
    damaged.save(board.folder / "damaged_profile.png")
    board.press("enter")
    board.wait_for_screen(lambda image: not shows_dialog(image), "the profile page again")
    save_as(board, "f2", "P").save(board.folder / "refused_save.png")
    board.stop()
    assert board.flash.variable("Setup", SETUP) == changed
    assert drive.read("P.CMO") == damaged_profile

    drive.set_read_only("P.CMO", False)
    drive.write({"P.CMO": profile})
    board.start()
    open_profile_page(board)
    answer(board, "enter", "the load question")
    answer(board, "enter", "the loaded message")
    board.press("enter")
    leave_and_save(board)
    board.stop()
    assert board.flash.variable("Setup", SETUP) == before
