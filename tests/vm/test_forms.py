"""The forms engine on forms that we did not write: those of OVMF's own drivers."""

import re

from programs import DEFAULT_LOADER, guest


def test_firmware_forms_survive_a_save(board):
    board.add_sata_drive({DEFAULT_LOADER: guest("forms_survey")})
    board.flash.set_numbers("Timeout", 0)
    board.start()
    board.wait_for_log("survey: done")
    board.stop()
    print(board.log)
    print(board.flash.variables())
    assert False
