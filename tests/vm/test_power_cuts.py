"""The power fails while setup saves, at moments chosen by chance: the board still boots, and keeps each setting whole.

KOVA_POWER_CUTS sets how many moments are tried, KOVA_ENDURANCE_SEED how they are chosen.
"""

import os
import random
import re
import shutil
import time

from programs import bootable
from setup_screen import ask_for_setup, strike, wait_for_page
from test_setup import quit_without_saving

POWER_CUTS = int(os.environ.get("KOVA_POWER_CUTS", 3))
SEED = int(os.environ.get("KOVA_ENDURANCE_SEED", 13))

# From the Main tab: a board setting of "Setup" (through the board's forms), the boot order, and the wait for a key.
CHANGES = (
    "right right down down down enter end enter down enter esc"
    " right right enter down enter"
    " down down down down down down enter 4 2 enter"
)
CHANGED = {"Setup", "BootOrder", "Timeout", "BiosEventLog", "SetUpdateCountVar"}  # at least these

# The last-modified log stamps its lines with the clock, which differs from one run to the next.
_DIGIT = rb"[0-9]\x00"
_CLOCK = re.compile(
    b"".join(_DIGIT * count + separator.encode("utf-16-le") for count, separator in zip((4, 2, 2, 2, 2), "// ::"))
    + _DIGIT * 2
)
_ANY_TIME = "0000/00/00 00:00:00".encode("utf-16-le")


def stored(board):
    return {key: _CLOCK.sub(_ANY_TIME, variable.data) for key, variable in board.flash.variables().items()}


def change_and_save(board):
    """Powers on and confirms a save of the changes. Returns the variables as they were just before it."""
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    strike(board, f"{CHANGES} f10")
    before = stored(board)
    board.press("enter")
    return before


def boots_to_setup_and_on(board):
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    quit_without_saving(board)
    board.wait_for_log("^loader:")
    board.stop()


def differing(first, second):
    """The keys of the variables that differ, or that one of the two lacks."""
    return {key for key in first.keys() | second.keys() if first.get(key) != second.get(key)}


def test_a_save_cut_short_leaves_every_variable_old_or_new(board):
    for _ in range(3):
        board.add_sata_drive(bootable())
    board.flash.set_numbers("Timeout", 0xFFFF)
    # The reset behind the save then powers off, and the flash shows the save alone.
    board.arguments.append("-no-reboot")
    fresh = board.folder / "fresh.fd"
    shutil.copyfile(board.flash.path, fresh)

    before = change_and_save(board)
    start = time.monotonic()
    board.wait_for_power_off()
    length = time.monotonic() - start
    saved = stored(board)
    changed = differing(before, saved)
    assert CHANGED <= {name for name, vendor in changed}
    boots_to_setup_and_on(board)

    faults, outcomes = [], []
    chance = random.Random(SEED)
    for moment in sorted(chance.uniform(0, length) for _ in range(POWER_CUTS)):
        shutil.copyfile(fresh, board.flash.path)
        before = change_and_save(board)
        time.sleep(moment)
        board.stop(power_cut=True)
        left = stored(board)
        if half := sorted(name for name, vendor in differing(before, left) & differing(saved, left)):
            faults.append(f"{moment:.3f} s: {', '.join(half)}")
        outcomes.append(len(changed - differing(saved, left)))
        boots_to_setup_and_on(board)
    spread = outcomes.count(0), outcomes.count(len(changed))
    print(f"\na save of {len(changed)} variables in {length:.3f} s, cut at {POWER_CUTS} moments, left them all old")
    print(f"{spread[0]} times, all new {spread[1]} times, and partly saved {POWER_CUTS - sum(spread)} times")
    assert not faults, "half-written variables after a cut at " + "; ".join(faults)
