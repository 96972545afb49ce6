"""A drive locked by ATA security: its titled prompt at POST, the master password, and the freeze before a boot."""

from programs import bootable

USER, MASTER = "KOVAUSER", "KOVAMASTER"


def test_the_master_password_unlocks_after_three_wrong_user_passwords_and_the_drive_is_frozen_at_boot(board):
    board.switches["locked-drive"] = f"{USER}:{MASTER}"
    board.add_sata_drive(bootable())
    board.start()
    board.wait_for_text(r"P2:KOVA VIRTUAL SECURE DISK")
    board.wait_for_text("Enter User password:")
    for wrong in ("one", "two", "three"):
        board.type(wrong)
        board.press("enter")
        board.wait_for_log("^locked drive: wrong user password$")
        board.wait_for_text("Invalid Password")
        board.press("enter")
    board.wait_for_text("Enter Master password:")
    board.type(MASTER.lower())
    board.press("enter")
    board.wait_for_log("^locked drive: unlocked with the master password$")
    board.wait_for_log("^locked drive: frozen$")
    board.wait_for_log("^loader:")
    board.stop()
    assert board.log.count("locked drive: wrong user password") == 3
    stored = board.flash.path.read_bytes()
    for secret in (MASTER, MASTER.lower()):
        assert secret.encode("ascii") not in stored and secret.encode("utf-16-le") not in stored
