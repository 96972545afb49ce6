"""Stored settings that something has damaged: cut short, or filled with noise. The board still reaches setup or boots.

Each boot damages many variables at once. KOVA_DAMAGED_BOOTS adds that many boots, each with a choice of variables and
damage made by chance from KOVA_ENDURANCE_SEED.
"""

import os
import random
import re
import shutil

from programs import bootable
from setup_screen import ask_for_setup, settled_screen, shows_dialog, shows_page, strike, wait_for_page
from test_setup import LAST_MODIFIED, NEXT_OPTION, TO_PCI_PAGE

from kova.vm.variables import GLOBAL, NON_VOLATILE, Variable

EXTRA_BOOTS = int(os.environ.get("KOVA_DAMAGED_BOOTS", 0))
SEED = int(os.environ.get("KOVA_ENDURANCE_SEED", 13))

# Stored variables of the firmware's own drivers, which neither setup nor the board reads.
FIRMWARE_VENDORS = {
    "eb704011-1402-11d3-8e77-00a0c969723b",  # the monotonic counter
    "04b37fe8-f6ae-480b-bdd5-37d98c5e89aa",  # the variable driver's error flag
    "d9bee56e-75dc-49d9-b4d7-b534210f637a",  # the certificate database
    "c076ec0c-7028-4399-a072-71ee5c448b9f",  # secure boot's custom mode
    "9073e4e0-60ec-4b6e-9903-4c223c260f3c",  # the vendor keys
    "59324945-ec44-4c0d-b1cd-9db139df070c",  # iSCSI attempts
    "4b47d616-a8d6-4552-9d44-ccad2e0f4cf9",  # their order
}
# Read by setup or the board, but not there after a plain boot and save: damage creates them.
ABSENT = [
    ("UserDefaults", "A47C19E2-5B38-4D70-86F1-0E9D3C72B5A4"),
    ("LegacyDevOrder", "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"),
    ("DriverOrder", GLOBAL),
    ("BootNext", GLOBAL),
    ("ProcessorSetup", "3A997502-647A-4C82-998E-52EF9486A247"),
    ("CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"),
    ("CheckUserPSW", "EF08280A-BC68-491B-AB3B-592562DAE583"),
    ("CheckFavDelAll", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"),
    ("TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"),
]
ABSENT_SIZE = 8  # what damage starts from
PASSWORDS = "OXAZULSetup"  # noise there sets passwords, and the board then rightly asks for one before setup


def cut_short(chance, data):
    return data[: chance.randrange(len(data))] if data else b""


def noise(chance, data):
    return chance.randbytes(len(data) or ABSENT_SIZE)


def noise_of_any_size(chance, data):
    return chance.randbytes(chance.randint(1, 2 * len(data or bytes(ABSENT_SIZE)) + 8))


DAMAGES = [cut_short, noise, noise_of_any_size]


def populated_flash(board):
    """The variables that setup and a save of a change leave, on the flash."""
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    strike(board, f"{TO_PCI_PAGE} end {NEXT_OPTION} f10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_boot()
    board.stop()
    return {
        key: variable
        for key, variable in board.flash.variables().items()
        if str(key[1]) not in FIRMWARE_VENDORS and variable.attributes & NON_VOLATILE
    }


def damage(board, targets, choose, chance):
    """choose(name) gives the damage for a variable, or None. Returns what was done, for a message."""
    done = []
    for (name, vendor), variable in targets.items():
        if harm := choose(name):
            board.flash.set_variable(name, harm(chance, variable.data), vendor, variable.attributes)
            done.append(f"{name} {harm.__name__}")
    return ", ".join(done)


_SETUP, _PASSWORD_BOX, _BOOT = "^signal setup-enter", "^signal password-prompt-start", "^loader:"


def _reached(board, *patterns):
    """The first of the patterns that the log shows, or None."""
    return next((pattern for pattern in patterns if re.search(pattern, board.log, re.MULTILINE)), None)


def reaches_setup_or_boots(board):
    """Asks for setup, visits every tab, and leaves without saving. A password box counts as reaching setup.

    Returns how far it went."""
    board.start()
    board.wait_until(lambda: _reached(board, "^signal before-key-wait", _PASSWORD_BOX, _BOOT), "the key wait or a boot")
    if not _reached(board, _PASSWORD_BOX, _BOOT):
        board.press("delete")
    board.wait_until(lambda: _reached(board, _SETUP, _PASSWORD_BOX, _BOOT), "setup or a boot")
    if outcome := _reached(board, _PASSWORD_BOX, _BOOT):
        board.stop()
        return "a password box" if outcome == _PASSWORD_BOX else "a boot"
    if not shows_page(settled_screen(board)):
        board.press("f7")  # the settings may have it open in simple mode
        wait_for_page(board)
    strike(board, " ".join(["right"] * 8))
    board.click(*LAST_MODIFIED)
    board.wait_for_screen(shows_dialog, "the last-modified log")
    strike(board, "esc")
    board.press("esc")
    board.wait_for_screen(shows_dialog, "the question whether to quit")
    board.press("enter")
    board.wait_until(lambda: _reached(board, _BOOT), "the boot after setup")
    board.stop()
    return "setup, then a boot"


def test_damaged_variables_leave_the_board_usable(board):
    board.add_sata_drive(bootable())
    targets = populated_flash(board)
    targets.update({(name, vendor): Variable(b"") for name, vendor in ABSENT})
    fresh = board.folder / "fresh.fd"
    shutil.copyfile(board.flash.path, fresh)

    chance = random.Random(SEED)
    plans = [lambda name: cut_short]
    plans += [lambda name, harm=harm: harm if name != PASSWORDS else None for harm in (noise, noise_of_any_size)]
    plans += [lambda name: chance.choice(DAMAGES) if chance.random() < 0.3 else None for _ in range(EXTRA_BOOTS)]
    outcomes = []
    for plan in plans:
        shutil.copyfile(fresh, board.flash.path)
        done = damage(board, targets, plan, chance)
        try:
            outcomes.append(reaches_setup_or_boots(board))
        except Exception as error:
            raise AssertionError(f"with {done}") from error
    reached = ", ".join(f"{outcomes.count(outcome)} times {outcome}" for outcome in sorted(set(outcomes)))
    print(f"\n{len(targets)} variables damaged in {len(plans)} boots, which reached {reached}")
