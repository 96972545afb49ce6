"""From a key to the settled screen, against the text setup of stock OVMF in the same machine."""

import statistics
import tempfile
from pathlib import Path

from kova import bench
from kova.vm.machine import Machine
from screen import WAY_TO_A_LINK, seconds_to_settle, wait_for_logo
from stock import stock_machine
from timeline import SETUP_ENTRY_SPANS, share, wait_for_step

BOOTS = 3
PRESSES = 5  # of each kind, in each boot
WAIT_SECONDS = 60  # at the logo
TARGETS = {"entering setup": 1, "moving the focus": 0.5, "opening a page": 0.5}


def visit(machine, setup_key, way_to_a_link, times):
    machine.start()
    try:
        wait_for_logo(machine)
        times["entering setup"].append(seconds_to_settle(machine, setup_key, quiet=2))
        if "timeline" in machine.switches:
            wait_for_step(machine, SETUP_ENTRY_SPANS[-1][1])
            times["driver's own share"].append(share(machine.log, SETUP_ENTRY_SPANS))
        for key in way_to_a_link:
            seconds_to_settle(machine, key)
        for _ in range(PRESSES):
            times["moving the focus"] += [seconds_to_settle(machine, key) for key in ("down", "up")]
            times["opening a page"].append(seconds_to_settle(machine, "enter"))
            seconds_to_settle(machine, "esc")
    finally:
        machine.stop()


def main(folder):
    ours, stock = Machine(folder / "ours"), stock_machine(folder / "stock")
    ours.flash.set_numbers("Timeout", WAIT_SECONDS)
    ours.switches["timeline"] = "on"
    stock.arguments += ["-boot", f"menu=on,splash-time={WAIT_SECONDS * 1000}"]
    our_times, stock_times = ({measure: [] for measure in [*TARGETS, "driver's own share"]} for _ in range(2))
    for _ in range(BOOTS):
        visit(ours, "delete", WAY_TO_A_LINK, our_times)
        visit(stock, "esc", ["down"], stock_times)
    for measure, target in TARGETS.items():
        seconds = statistics.median(our_times[measure])
        bench.report(measure, seconds * 1000, "ms")
        bench.report(f"{measure}, against stock OVMF", seconds / statistics.median(stock_times[measure]), "x", target)
        if measure == "entering setup":
            own = statistics.median(our_times["driver's own share"])
            bench.report("entering setup, the driver's own share", own * 1000, "ms")


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
