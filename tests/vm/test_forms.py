"""The forms engine on forms that we did not write: those of OVMF's own drivers."""

import re
import struct

from programs import DEFAULT_LOADER, bootable, guest

from kova.vm.load_options import LoadOption

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
OVMF_PLATFORM = "7235C51C-0C80-4CAB-87AC-3B084A6304B1"
BOOT_COUNTER = "MTC"
SAVE_COUNTER = "SetUpdateCountVar"
POWER_LIMIT = 106  # its offset in "Setup"
BOARD_FORMSET = "KOVA Setup"  # its pages are the tabs
ODD_SETTINGS = bytes([2]) * 441  # none is a default, and no check of the board objects to them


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
