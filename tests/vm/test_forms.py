"""The forms engine on forms that we did not write: those of OVMF's own drivers."""

import re
import struct

from board_forms import SETUP_BYTES, store_guid, store_size
from programs import DEFAULT_LOADER, bootable, guest
from setup_screen import PAGE, ask_for_setup, focused_row, prompts, settled_screen, shows_dialog, strike, wait_for_page

from kova.vm.load_options import LoadOption

SETUP = store_guid("Setup")
OVMF_PLATFORM = "7235C51C-0C80-4CAB-87AC-3B084A6304B1"
ISCSI_INITIATOR = "59324945-EC44-4C0D-B1CD-9DB139DF070C"
CUSTOM_MODE = "C076EC0C-7028-4399-A072-71EE5C448B9F"
WAIT_FOR_EVER = 0xFFFF
FIRST_ROW = 122  # the top of the way back's band
BOOT_COUNTER = "MTC"
SAVE_COUNTER = "SetUpdateCountVar"
POWER_LIMIT = SETUP_BYTES["powerLimit"]
BOARD_FORMSET = "KOVA Setup"  # its pages are the tabs
ODD_SETTINGS = bytes([2]) * store_size("Setup")  # none is a default, and no check of the board objects to them


def settings_after_a_boot(board, last_words):
    board.start()
    board.wait_for_log(last_words)
    board.stop()
    counters = BOOT_COUNTER, SAVE_COUNTER
    return {key: variable for key, variable in board.flash.variables().items() if key[0] not in counters}


def test_firmware_forms_survive_a_save(board):
    board.arguments += ["-device", "virtio-net-pci,romfile="]  # without a cable; it brings the network's forms
    board.flash.set_numbers("Timeout", 0)
    board.flash.set_variable("Setup", ODD_SETTINGS, SETUP)
    board.flash.set_variable("PlatformConfig", struct.pack("<II", 1024, 768), OVMF_PLATFORM)
    drive = board.add_sata_drive(bootable(), port=0)
    before = settings_after_a_boot(board, "loader: ")
    drive.write({DEFAULT_LOADER: guest("forms_survey").read_bytes()})  # the same disk, so the same boot option
    after = settings_after_a_boot(board, "survey: done")
    assert set(re.findall(r"survey: a check in '.*' (\w+)", board.log)) == {"passes"}
    assert "survey: done, EFI_SUCCESS" in board.log
    assert "refuses a change" not in board.log, "every question of the firmware's forms can be set"
    assert after == before
    assert board.flash.variable(SAVE_COUNTER, "81C76078-BFDE-4368-9790-570914C01A65") == struct.pack("<I", 1)
    assert board.flash.variable("Setup", SETUP) == ODD_SETTINGS

    formsets = re.findall(r"survey: formset '(.*)' pages=(\d+) listed=(\d+)", board.log)
    assert {title for title, pages, _ in formsets if pages == "0"} == {"File Explorer"}
    listed_once = {title for title, _, listed in formsets if listed == "1"}
    assert listed_once == {title for title, pages, _ in formsets if pages != "0"} - {BOARD_FORMSET}
    assert listed_once >= {
        "Driver Health Manager",
        "IPv4 Network Configuration",
        "OVMF Platform Configuration",
        "RAM Disk Configuration",
        "Secure Boot Configuration",
        "iSCSI Configuration",
    }


def test_saved_change_holds_after_a_reset(board):
    before = bytes(range(1, 148)) * 3
    board.flash.set_variable("Setup", before, SETUP)
    board.flash.set_numbers("Timeout", 0)
    path = board.add_sata_drive({"survey.efi": guest("forms_survey")}).device_path("survey.efi")
    board.flash.add_boot_option(0, LoadOption("survey", path, optional_data=struct.pack("<HH", POWER_LIMIT, 300)))
    board.start()
    board.wait_for_log("survey: done, EFI_SUCCESS")
    board.stop()

    (old,) = struct.unpack_from("<H", before, POWER_LIMIT)
    assert re.findall("survey: value=(.*) routed=1", board.log) == [str(old), "300"]
    after = before[:POWER_LIMIT] + struct.pack("<H", 300) + before[POWER_LIMIT + 2 :]
    assert board.flash.variable("Setup", SETUP) == after


# The firmware's own formsets, last on the Advanced page, by how many rows above the last one each is.
FIRMWARE_FORMSETS = {
    "Secure Boot Configuration": 4,
    "Driver Health Manager": 3,
    "RAM Disk Configuration": 2,
    "OVMF Platform Configuration": 1,
    "iSCSI Configuration": 0,
}
VALUE_FIELD = (515, 165, 811, 195)  # the value of the first row under the way back
CHOICE_FIELD = (515, 205, 811, 235)  # and of the second
QUESTION_AREA = (240, 280, 780, 470)  # where the firmware's drivers ask their own questions
QUESTION_NO, BLACK = (600, 428), (0, 0, 0)  # inside the No of a Yes-or-No question, black while it has the focus


def open_firmware_formset(board, title):
    """Setup, on the first page of that formset, with the focus on the way back."""
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    rows_up = FIRMWARE_FORMSETS[title]
    return open_formset_again(board, rows_up)


def open_formset_again(board, rows_up):
    strike(board, " ".join(["right", "right", "end", *["up"] * rows_up, "enter"]))
    return board.wait_for_screen(lambda image: focused_row(image) == FIRST_ROW, "the formset's way back")


def row_count(board):
    return len(prompts(settled_screen(board)))


def test_each_firmware_formset_opens_its_page_and_leaves_it(board):
    board.switches["ailing-driver"] = "on"  # so that the driver health manager has a driver to list
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    strike(board, "right right end")
    for title, rows_up in FIRMWARE_FORMSETS.items():
        strike(board, " ".join(["up"] * rows_up + ["enter"]))
        board.wait_for_screen(lambda image: focused_row(image) == FIRST_ROW, f"the page of {title}")
        assert len(prompts(settled_screen(board))) >= 2, f"{title} shows more than the way back"
        strike(board, "esc")
        board.wait_for_screen(lambda image: (focused_row(image) or 0) > FIRST_ROW, "the Advanced page")
        strike(board, "end")


def test_platform_configuration_tells_that_its_driver_kept_nothing(board):
    opened = open_firmware_formset(board, "OVMF Platform Configuration").crop(CHOICE_FIELD)
    strike(board, "down enter")  # the resolutions
    chosen = strike(board, "down down down enter down").crop(CHOICE_FIELD)
    strike(board, "enter")  # Commit Changes and Exit: the driver asks for the form to be stored, and refuses it
    board.wait_for_screen(shows_dialog, "the message that the page was not saved")
    strike(board, "enter")
    assert focused_row(settled_screen(board)) > FIRST_ROW, "the page stays, with its change"
    assert settled_screen(board).crop(CHOICE_FIELD) == chosen

    strike(board, "down enter")  # Discard Changes and Exit
    board.wait_for_screen(lambda image: (focused_row(image) or 0) > PAGE[3] - 80, "the Advanced page")
    strike(board, "enter")
    assert settled_screen(board).crop(CHOICE_FIELD) == opened, "the page shows what it showed before the change"
    board.stop()
    assert board.flash.variable("PlatformConfig", OVMF_PLATFORM) is None


def test_a_ram_disk_is_made_listed_seen_as_a_drive_and_removed(board):
    size = 0x200000
    board.add_sata_drive({DEFAULT_LOADER: guest("drive_list")})
    open_firmware_formset(board, "RAM Disk Configuration")
    rows = row_count(board)
    strike(board, "down down enter")  # Create raw
    board.wait_for_screen(lambda image: focused_row(image) == FIRST_ROW, "the size page")
    strike(board, "down enter")
    for _ in range(4):
        board.press("backspace")
    board.type(f"{size:x}")
    strike(board, "enter down enter")  # Create & Exit
    board.wait_for_screen(lambda image: len(prompts(image)) == rows + 1, "the new disk in the list")

    strike(board, "esc")
    board.press("esc")  # leave setup without saving, and boot
    board.wait_for_screen(shows_dialog, "the question")
    board.press("enter")
    board.wait_for_log(rf"^drives: VirtualDisk\(.*\) of {size} bytes$")
    board.wait_for_log("^drives: done$")
    wait_for_page(board)  # the loader has returned, so setup runs again
    open_formset_again(board, FIRMWARE_FORMSETS["RAM Disk Configuration"])
    assert row_count(board) == rows + 1

    strike(board, "down down down down enter down enter")  # mark it, and remove what is marked
    board.wait_for_screen(lambda image: len(prompts(image)) == rows, "the list without it")


def test_an_iscsi_initiator_name_is_stored_and_shown_after_a_restart(board):
    name = "iqn.2026-12.test:board"
    open_firmware_formset(board, "iSCSI Configuration")
    strike(board, "down")
    board.press("enter")
    board.type(name)
    strike(board, "enter down")
    typed = settled_screen(board).crop(VALUE_FIELD)
    strike(board, "enter")  # Add an Attempt
    board.wait_for_screen(lambda image: focused_row(image) == FIRST_ROW, "the attempt's page")
    strike(board, "esc")
    board.press("f10")
    board.wait_for_screen(shows_dialog, "the save dialog")
    board.press("enter")
    board.wait_for_signal("before-key-wait")
    board.press("delete")
    wait_for_page(board)
    open_formset_again(board, FIRMWARE_FORMSETS["iSCSI Configuration"])
    assert settled_screen(board).crop(VALUE_FIELD) == typed
    board.stop()
    assert board.flash.variable("I_NAME", ISCSI_INITIATOR) == name.encode() + b"\0"


def test_a_new_iscsi_attempt_shows_what_its_driver_filled_in(board):
    board.arguments += ["-device", "virtio-net-pci,romfile="]  # a port to make the attempt for
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    open_formset_again(board, FIRMWARE_FORMSETS["iSCSI Configuration"] + 2)  # the network's two formsets follow
    strike(board, "down")
    board.press("enter")
    board.type("iqn.2026-12.test:board")
    strike(board, "enter down enter")  # Add an Attempt
    board.wait_for_screen(lambda image: focused_row(image) == FIRST_ROW, "the choice of a port")
    strike(board, "down enter")
    # The driver fills the attempt in through the browser's data, asking for it without naming its store.
    board.wait_for_screen(lambda image: len(image.crop(VALUE_FIELD).getcolors(1 << 16)) > 20, "the attempt's name")


def test_secure_boot_configuration_hears_the_mode_and_asks_its_own_question_and_setup_is_whole_again(board):
    board.flash.add_driver(guest("secure_boot_listener_driver"))
    open_firmware_formset(board, "Secure Boot Configuration")
    rows = row_count(board)
    strike(board, "down enter down enter")  # Custom Mode
    board.wait_for_screen(lambda image: len(prompts(image)) == rows + 1, "the custom options")

    strike(board, "down down")  # Reset Secure Boot Keys
    before = settled_screen(board).crop(QUESTION_AREA)
    board.press("enter")
    board.wait_for_screen(lambda image: image.crop(QUESTION_AREA) != before, "the driver's question")
    # The question drops a key that comes while it reads the last one, so Enter waits for No to have the focus.
    board.press("right")
    board.wait_for_screen(lambda image: image.getpixel(QUESTION_NO) == BLACK, "the focus on No")
    board.press("enter")
    board.wait_for_screen(lambda image: image.crop(QUESTION_AREA) == before, "setup drawn over the question")
    assert len(prompts(settled_screen(board))) == rows + 1

    board.press("f10")
    board.wait_for_screen(shows_dialog, "the save dialog")
    board.press("enter")
    board.wait_for_signal("before-key-wait")
    board.stop()
    # The mode has no storage: the driver takes it as a choice of pages, and sets "CustomMode" only while it changes
    # keys, so the variable stays as it was.
    calls = re.findall(r"^secure boot: (.*)$", board.log, re.MULTILINE)
    assert calls == [
        "listening, CustomMode 0",
        "action 0 question 0x1001 type 0 value 1: EFI_SUCCESS, request 0, CustomMode 0",
        "action 1 question 0x1001 type 0 value 1: EFI_SUCCESS, request 0, CustomMode 0",
        "action 0 question 0x1010 type 8 value 0: EFI_SUCCESS, request 0, CustomMode 0",
        "action 1 question 0x1010 type 8 value 0: EFI_SUCCESS, request 0, CustomMode 0",
        "stored 100 bytes: EFI_SUCCESS, CustomMode 0",
        "listening, CustomMode 0",
    ]
    assert board.flash.variable("CustomMode", CUSTOM_MODE) == b"\0"
