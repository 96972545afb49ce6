"""The board's image checker: it checks a capsule against the build's key and the board model, and writes the flash."""

from uuid import UUID

from programs import guest

from kova import capsule, flash
from kova.vm.machine import BUILD

PRIVATE_KEY = BUILD / "keys" / "update-private.pem"
KEPT = UUID("5b0e8f3c-2d41-4a97-b6e3-91c4d7a0f258")


def volume_of(board):
    return board.flash.path.read_bytes()[: flash.VOLUME_SIZE]


def signed(board, **facts):
    return capsule.build_capsule(capsule.with_facts(volume_of(board), **facts), PRIVATE_KEY)


def test_a_signed_capsule_is_written_and_the_next_boot_runs_it(board):
    board.flash.add_driver(guest("image_checker_driver"))
    board.flash.set_variable("KeptSetting", b"\x2a", vendor=KEPT)
    new = signed(board, version="1.10", build=".B2")
    board.add_usb_drive({"NEW.CAP": new})
    board.start()
    board.wait_for_log("checker: flashed")
    board.stop()
    assert "checker: running KOVA-VB1 1.00.B1 2026/12/29" in board.log
    assert "checker: accepted KOVA-VB1 1.10.B2, 3072 blocks" in board.log
    assert "checker: flashed 0 after 3072 steps" in board.log
    assert volume_of(board) == new[capsule.IMAGE_OFFSET : -64]
    assert board.flash.variable("KeptSetting", KEPT) == b"\x2a"  # the variable store after the volume is untouched

    board.usb.clear()
    board.start()
    board.wait_for_log("checker: no capsule")
    assert "checker: running KOVA-VB1 1.10.B2 2026/12/29" in board.log
    board.wait_for_signal("before-key-wait")
    board.press("tab")
    board.wait_for_text(r"KOVA UEFI BIOS 1\.10\.B2 \(2026\)")  # POST names the new firmware too


def test_every_other_capsule_leaves_the_flash_as_it_was(board):
    board.flash.add_driver(guest("image_checker_driver"))
    good = signed(board, version="1.10")
    changed = bytearray(good)
    changed[len(good) // 2] ^= 1
    cases = {
        "changed": (bytes(changed), "checker: refused, flash gave 1 after 0 steps"),
        "other model": (signed(board, model="KOVA-XB9"), "checker: refused, flash gave 1 after 0 steps"),
        "truncated": (good[:-4096], "checker: not whole"),
    }
    before = volume_of(board)
    for name, (data, outcome) in cases.items():
        board.usb.clear()
        board.add_usb_drive({"NEW.CAP": data})
        board.start()
        board.wait_for_log(outcome)
        board.stop()
        assert volume_of(board) == before, name
