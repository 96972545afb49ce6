"""A flash-update boot: the capsule that an operating system's update tool handed over is written from setup."""

import struct
from uuid import UUID

import pytest
from programs import guest
from setup_screen import ask_for_setup, shows_dialog
from test_flash_checker import PRIVATE_KEY, volume_of

from kova import capsule

UPDATE_CAPSULE = UUID("453c8fd4-0e94-5332-8392-aac90f65bfb2")
WRAPPER_HEADER = struct.Struct("<16sIII")  # GUID, header size, flags, size with the header


@pytest.fixture(autouse=True)
def patient_post(board):
    board.flash.set_numbers("Timeout", 0xFFFF)
    board.flash.add_driver(guest("image_checker_driver"))  # logs what the running firmware is


def signed(board, **facts):
    return capsule.build_capsule(capsule.with_facts(volume_of(board), **facts), PRIVATE_KEY)


def wrapped(data):
    """As an operating system's update tool hands a firmware capsule over."""
    return WRAPPER_HEADER.pack(UPDATE_CAPSULE.bytes_le, WRAPPER_HEADER.size, 0, WRAPPER_HEADER.size + len(data)) + data


def flash_update_boot(board, delivered=None):
    board.switches["flash-update-boot"] = "on"
    if delivered is not None:
        board.switch_files["update-capsule"] = delivered
    board.start()
    ask_for_setup(board)


def test_a_good_capsule_is_written_without_a_question_and_the_next_boot_runs_it(board):
    new = signed(board, version="1.10", build=".B2")
    flash_update_boot(board, wrapped(new))
    board.wait_for_screen(shows_dialog, "the message that the update worked").save(board.folder / "updated.png")
    board.wait_for_boot()  # within 5 s, with no key pressed
    board.stop()
    assert volume_of(board) == new[capsule.IMAGE_OFFSET : -64]

    board.switches.clear()
    board.switch_files.clear()
    board.start()
    board.wait_for_log("checker: running KOVA-VB1 1.10.B2 2026/12/29")


@pytest.mark.parametrize("damage", ["none delivered", "one byte changed", "truncated"])
def test_without_a_good_capsule_the_update_fails_and_the_flash_stays(board, damage):
    good = signed(board, version="1.10")
    changed = bytearray(good)
    changed[len(good) // 2] ^= 1
    delivered = {"none delivered": None, "one byte changed": wrapped(bytes(changed)), "truncated": good[:-4096]}
    before = volume_of(board)
    flash_update_boot(board, delivered[damage])
    board.wait_for_screen(shows_dialog, "the message that the update failed").save(board.folder / "update_failed.png")
    board.press("enter")
    board.wait_for_screen(lambda image: not shows_dialog(image), "the utility")
    assert "board started" not in board.log.split("flash-update boot", 1)[1]  # no reset
    board.stop()
    assert volume_of(board) == before
