"""The power fails while setup saves, at moments chosen by chance: the board still boots, and keeps each setting whole.

KOVA_POWER_CUTS and KOVA_RECLAIM_CUTS set how many moments are tried, KOVA_ENDURANCE_SEED how they are chosen.
"""

import os
import random
import re
import shutil
import time

from programs import bootable
from setup_screen import ask_for_setup, strike, wait_for_page
from test_setup import quit_without_saving

from kova.vm import variables

POWER_CUTS = int(os.environ.get("KOVA_POWER_CUTS", 3))
RECLAIM_CUTS = int(os.environ.get("KOVA_RECLAIM_CUTS", 1))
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


def fit_out(board):
    for _ in range(3):
        board.add_sata_drive(bootable())
    board.flash.set_numbers("Timeout", 0xFFFF)
    # The reset behind the save then powers off, and the flash shows the save alone.
    board.arguments.append("-no-reboot")
    fresh = board.folder / "fresh.fd"
    shutil.copyfile(board.flash.path, fresh)
    return fresh


def change_and_save(board, fresh, free=None):
    """Powers on from the fresh flash and confirms a save of the changes. Returns the variables as they were before,
    and how many bytes of the store were in use then.

    Both are read before the key: the save starts as soon as the firmware takes it, and a record it is writing can
    be read as a header whose sizes are still erased."""
    shutil.copyfile(fresh, board.flash.path)
    if free is not None:
        board.flash.waste(free)
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    strike(board, f"{CHANGES} f10")
    before, in_use = stored(board), board.flash.store_usage()[0]
    board.press("enter")
    return before, in_use


def boots_to_setup_and_on(board):
    """Returns the variables that are stored after that."""
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    quit_without_saving(board)
    board.wait_for_log("^loader:")
    board.stop()
    return stored(board)


def differing(first, second):
    """The keys of the variables that differ, or that one of the two lacks."""
    return {key for key in first.keys() | second.keys() if first.get(key) != second.get(key)}


class Save:
    """A whole save from the fresh flash, which the cuts are measured against. `free` wastes the store first."""

    def __init__(self, board, fresh, free=None):
        self.board, self.fresh, self.free = board, fresh, free
        self.before, in_use = change_and_save(board, fresh, free)
        self.store_used = [in_use]
        start = time.monotonic()
        board.wait_for_signal("after-save")
        self.length = time.monotonic() - start  # the writes lie in this span; the reset follows
        board.wait_for_power_off()
        self.store_used.append(board.flash.store_usage()[0])
        self.saved = stored(board)
        self.changed = differing(self.before, self.saved)
        assert CHANGED <= {name for name, vendor in self.changed}
        self.changed_by_a_boot = differing(self.saved, boots_to_setup_and_on(board))

    def cut(self, count, after_a_boot=False):
        """Cuts the power at `count` moments after the key, and checks that the board then still boots.

        The variables are read from the flash at once, or only after that boot, which completes an interrupted
        reclaim of the store. A moment at which the firmware's variable driver was copying its spare block back over
        the store is drawn again: the firmware does not recover from that cut (it loses the store's tail, or faults
        at the next boot), whatever setup saves. Returns the variables that were neither old nor new, by moment."""
        board, faults, outcomes, redrawn = self.board, [], [], 0
        chance = random.Random(SEED)
        while len(outcomes) < count:
            assert redrawn < 10 * count, f"{redrawn} cuts fell while the firmware copied its store back"
            moment = chance.uniform(0, self.length)
            before = change_and_save(board, self.fresh, self.free)[0]
            time.sleep(moment)
            board.stop(power_cut=True)
            if board.flash.copying_spare_back():
                redrawn += 1
                continue
            left = stored(board)
            after_boot = boots_to_setup_and_on(board)
            if after_a_boot:
                left = after_boot
            if half := differing(before, left) & differing(self.saved, left) - self.changed_by_a_boot:
                faults.append(f"{moment:.3f} s: {', '.join(sorted(name for name, vendor in half))}")
            outcomes.append(len(self.changed - differing(self.saved, left)))
        old, new = outcomes.count(0), outcomes.count(len(self.changed))
        print(f"\na save of {len(self.changed)} variables in {self.length:.3f} s, cut at {count} moments in it,")
        print(f"left them all old {old} times, all new {new} times and partly saved {count - old - new} times")
        print(f"{redrawn} moments drawn again: the firmware was copying its store back")
        return faults


def test_a_save_cut_short_leaves_every_variable_old_or_new(board):
    faults = Save(board, fit_out(board)).cut(POWER_CUTS)
    assert not faults, "half-written variables after a cut at " + "; ".join(faults)


def test_a_save_cut_short_while_it_reclaims_the_store_leaves_every_variable_old_or_new(board):
    """The store is all but full of deleted variables, so that the save has to clear them away half-way."""
    fresh = fit_out(board)
    plain = Save(board, fresh)
    booted, saved = plain.store_used[0] - variables.usage(fresh)[0], plain.store_used[1] - plain.store_used[0]
    reclaiming = Save(board, fresh, booted + saved // 2)
    assert reclaiming.store_used[1] < reclaiming.store_used[0] // 2, "the save did not have to reclaim the store"
    faults = reclaiming.cut(RECLAIM_CUTS, after_a_boot=True)
    assert not faults, "half-written variables after a cut at " + "; ".join(faults)
