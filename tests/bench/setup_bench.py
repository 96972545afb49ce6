"""From a key to the settled screen, against the text setup of stock OVMF in the same machine; and the driver's own share
of entering setup against the baseline's firmware.

The own share is timed by the board's timeline, in boots of their own: the looks at the screen that time the whole
wait from outside hold QEMU up, and more so the more the guest writes to its ports. The current firmware and the
baseline's are booted side by side, and given the key at the same moment, so that whatever else this machine is doing
falls on both alike.
"""

import statistics
import tempfile
from pathlib import Path

from baseline import baseline_firmware
from kova import bench
from kova.vm.machine import Machine
from screen import WAY_TO_A_LINK, seconds_to_settle, wait_for_logo
from stock import stock_machine
from timeline import SETUP_ENTRY_SPANS, share, wait_for_step

BOOTS = 3
PRESSES = 5  # of each kind, in each boot
PAIRS = 10  # boots of each firmware, side by side, for the driver's own share
WAIT_SECONDS = 60  # at the logo
TARGETS = {"entering setup": 1, "moving the focus": 0.5, "opening a page": 0.5}
OWN_SHARE_TARGET = 0.5  # of the baseline's


def visit(machine, setup_key, way_to_a_link, times):
    machine.start()
    try:
        wait_for_logo(machine)
        times["entering setup"].append(seconds_to_settle(machine, setup_key, quiet=2))
        for key in way_to_a_link:
            seconds_to_settle(machine, key)
        for _ in range(PRESSES):
            times["moving the focus"] += [seconds_to_settle(machine, key) for key in ("down", "up")]
            times["opening a page"].append(seconds_to_settle(machine, "enter"))
            seconds_to_settle(machine, "esc")
    finally:
        machine.stop()


def own_shares(machines):
    """Seconds of each machine's own, from the key to the settled screen, booted together.

    The key comes once the driver waits for it, so the span starts at the key in both. The first in line gets it
    first; the caller takes turns.
    """
    for machine in machines:
        machine.start()
    try:
        for machine in machines:
            machine.wait_for_signal("before-key-wait")
        for machine in machines:
            machine.press("delete", wait=False)
        for machine in machines:
            wait_for_step(machine, SETUP_ENTRY_SPANS[-1][1])
        return [share(machine.log, SETUP_ENTRY_SPANS) for machine in machines]
    finally:
        for machine in machines:
            machine.stop()


def compare_own_shares(folder):
    """The medians of the current firmware's own share and of the baseline's.

    A first pair goes uncounted: it stores the boot options on the fresh flash, and reads the firmware from the disk.
    """
    ours, baseline = Machine(folder / "ours"), Machine(folder / "baseline", baseline_firmware())
    for machine in ours, baseline:
        machine.flash.set_numbers("Timeout", WAIT_SECONDS)
        machine.switches["timeline"] = "on"
    own_shares([ours, baseline])
    pairs = []
    for turn in range(PAIRS):
        first, second = own_shares([ours, baseline] if turn % 2 == 0 else [baseline, ours])
        pairs.append((first, second) if turn % 2 == 0 else (second, first))
    return [statistics.median(shares) for shares in zip(*pairs)]


def main(folder):
    ours, stock = Machine(folder / "ours"), stock_machine(folder / "stock")
    ours.flash.set_numbers("Timeout", WAIT_SECONDS)
    stock.arguments += ["-boot", f"menu=on,splash-time={WAIT_SECONDS * 1000}"]
    our_times, stock_times = ({measure: [] for measure in TARGETS} for _ in range(2))
    for _ in range(BOOTS):
        visit(ours, "delete", WAY_TO_A_LINK, our_times)
        visit(stock, "esc", ["down"], stock_times)
    own, then = compare_own_shares(folder / "own share")
    for measure, target in TARGETS.items():
        seconds = statistics.median(our_times[measure])
        bench.report(measure, seconds * 1000, "ms")
        bench.report(f"{measure}, against stock OVMF", seconds / statistics.median(stock_times[measure]), "x", target)
        if measure == "entering setup":
            bench.report("entering setup, the driver's own share", own * 1000, "ms")
            bench.report("entering setup, the driver's own share at the baseline", then * 1000, "ms")
            bench.report(
                "entering setup, the driver's own share against the baseline", own / then, "x", OWN_SHARE_TARGET
            )


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
