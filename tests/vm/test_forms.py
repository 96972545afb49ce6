"""The forms engine on forms that we did not write: those of OVMF's own drivers."""

import re

from programs import DEFAULT_LOADER, bootable, guest


def variables_after_a_boot(board, drive, last_words):
    board.add_sata_drive(drive, port=0)
    board.start()
    board.wait_for_log(last_words)
    board.stop()
    return board.flash.variables()


def test_firmware_forms_survive_a_save(board):
    board.flash.set_numbers("Timeout", 0)
    before = variables_after_a_boot(board, bootable(), "loader: ")
    after = variables_after_a_boot(board, {DEFAULT_LOADER: guest("forms_survey")}, "survey: done")
    print("\n".join(l for l in board.log.splitlines() if "survey" in l))
    print([(k, k in before) for k in after if before.get(k) != after[k]], [k for k in before if k not in after])
    assert False
