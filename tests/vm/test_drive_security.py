"""A drive locked by ATA security: its titled prompt at POST, the master password, and the freeze before a boot."""

from programs import bootable
from setup_screen import ask_for_setup, shows_page, strike, wait_for_page

USER, MASTER = "KOVAUSER", "KOVAMASTER"
WAIT_FOR_EVER = 0xFFFF
MEMORY = 512 << 20  # all that the board has
# From the Main tab: the security page, its row of the drive, and the drive's user password.
TO_DRIVE_USER_PASSWORD = "end enter end enter down enter"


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


def test_a_drive_password_is_set_and_removed_in_setup_and_nothing_keeps_it(board):
    new = "newpass"

    def fill_in(*passwords):
        return strike(board, " ".join(key for password in passwords for key in [*password, "enter"]) + " enter")

    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)
    board.switches["locked-drive"] = f"{USER}:{MASTER}"
    board.start()
    board.wait_for_text("Enter User password:")
    board.type(USER.lower())
    board.press("enter")
    board.wait_for_log("^locked drive: unlocked with the user password$")
    ask_for_setup(board)
    wait_for_page(board)

    strike(board, TO_DRIVE_USER_PASSWORD)
    assert shows_page(fill_in(USER.lower(), new, new))
    board.wait_for_log("^locked drive: user password set$")
    strike(board, "enter")
    assert shows_page(fill_in(new, "", ""))
    board.wait_for_log("^locked drive: user password removed$")
    assert "refused" not in board.log

    memory = board.memory(0, MEMORY)
    for secret in (new, new.upper()):
        for form in secret.encode("ascii"), secret.encode("utf-16-le"):
            assert form not in memory, f"{form} is still in memory"
