"""What the board's handlers do around POST, setup, saving and booting, as its other drivers see it."""

import struct

import pytest

from board_forms import SETUP_BYTES, question_bytes, store_guid, store_size
from programs import bootable, guest
from setup_screen import ask_for_setup, shows_dialog, strike, wait_for_page
from test_forms import SETUP

WAIT_FOR_EVER = 0xFFFF
UPDATE_COUNT = "81C76078-BFDE-4368-9790-570914C01A65"
CSM, CSM_OPTIONS, SERVICE_LOG = (SETUP_BYTES[name] for name in ("csm", "legacyBootFilter", "serviceLog"))
ITEM_CONTROL = store_guid("SIBoardItemControl")
KEEP_POST_PROMPT = question_bytes("SIBoardItemControl")["postPrompt"]


def test_a_save_is_counted_and_the_handlers_act_in_order(board):
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    board.flash.add_driver(guest("vendor_door_driver"))
    board.switches["secured-drive"] = "on"
    board.start()
    board.wait_for_log("^console input ready$")
    board.wait_for_log("^partner: POST keys polled, in setup 0$")
    ask_for_setup(board)
    board.wait_for_log("^partner: setup entered$")
    board.wait_for_log(rf"^vendor door: Setup of {store_size('Setup')} bytes, csm 1$")
    board.wait_for_screen(shows_dialog, "the other driver's edit box")
    board.type("kova")
    board.press("enter")
    board.wait_for_log("^vendor door: typed kova$")
    wait_for_page(board)

    strike(board, "f10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_log(r"^cmos: register 0x84 := 0x01$")  # the board's flag cleared, first
    board.wait_for_log(r"^ata: drive 1 command 0xef feature 0x90 count 6$")
    board.wait_for_boot()
    board.stop()
    assert "ata: drive 0" not in board.log
    assert struct.unpack("<I", board.flash.variable("SetUpdateCountVar", UPDATE_COUNT)) == (1,)
    setup = board.flash.variable("Setup", SETUP)
    assert setup[CSM] == 1 and list(setup[CSM_OPTIONS : CSM_OPTIONS + 5]) == [0, 5, 5, 2, 5]
    assert setup[SERVICE_LOG] == 1, "the other driver's change was saved"


def test_partners_hear_of_a_boot_and_the_tables_are_copied(board):
    board.add_sata_drive(bootable())
    board.start()
    copies = [int(board.wait_for_log(r"^copier: (\d+) bytes at 0x")[1]) for _ in range(3)]
    assert copies == [36, 5, 31]
    board.wait_for_log("^partner: boot image starting$")
    board.wait_for_log("^loader:")
    board.wait_for_log("^partner: boot image returned$")


def test_a_pending_reset_ends_the_logo_screen(board):
    board.switches["pending-reset"] = "1"
    board.add_sata_drive(bootable())
    board.start()
    board.wait_for_log("^pending reset: of type 1$")
    board.wait_for_boot()
    board.wait_for_log("^pending reset: served$")
    board.wait_for_log("^loader:")
    assert board.log.count("console input ready") >= 1


UHD_PROMPT_HEIGHT = 176  # the picture of the prompt that the engine draws at 3840x2160


@pytest.mark.parametrize("monitor", [None, (3840, 2160)])
@pytest.mark.parametrize("keep", [0, 1])
def test_the_post_prompt_shows_only_when_the_board_keeps_it(board, keep, monitor):
    if monitor:
        board.use_monitor(*monitor)
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    control = bytearray(store_size("SIBoardItemControl"))
    control[KEEP_POST_PROMPT] = keep
    board.flash.set_variable("SIBoardItemControl", bytes(control), ITEM_CONTROL)
    board.start()
    board.wait_for_signal("before-key-wait")
    screen = board.screenshot()
    width, height = screen.size
    if monitor:
        assert (width, height) == monitor
        prompt = screen.crop((0, height - UHD_PROMPT_HEIGHT, width, height))  # a picture, on the bottom edge
    else:
        prompt = screen.crop((0, height - 60 - 19, width, height - 60))  # a line of text
    assert (prompt.getbbox() is not None) == bool(keep)
    assert screen.crop((0, 0, width, height // 2)).getbbox(), "the logo stays"
