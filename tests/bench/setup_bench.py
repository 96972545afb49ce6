"""From a key to the settled screen, against the text setup of stock OVMF in the same machine; and the driver's own share
of entering setup against the baseline's firmware."""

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
WAIT_SECONDS = 60  # at the logo
TARGETS = {"entering setup": 1, "moving the focus": 0.5, "opening a page": 0.5}
OWN_SHARE_TARGET = 0.5  # of the baseline's


def visit(machine, setup_key, way_to_a_link, times, presses=PRESSES):
    machine.start()
    try:
        wait_for_logo(machine)
        times["entering setup"].append(seconds_to_settle(machine, setup_key, quiet=2))
        if "timeline" in machine.switches:
            wait_for_step(machine, SETUP_ENTRY_SPANS[-1][1])
            times["driver's own share"].append(share(machine.log, SETUP_ENTRY_SPANS))
        for key in way_to_a_link:
            seconds_to_settle(machine, key)
        for _ in range(presses):
            times["moving the focus"] += [seconds_to_settle(machine, key) for key in ("down", "up")]
            times["opening a page"].append(seconds_to_settle(machine, "enter"))
            seconds_to_settle(machine, "esc")
    finally:
        machine.stop()


def main(folder):
    ours, baseline = Machine(folder / "ours"), Machine(folder / "baseline", baseline_firmware())
    stock = stock_machine(folder / "stock")
    for machine in ours, baseline:
        machine.flash.set_numbers("Timeout", WAIT_SECONDS)
        machine.switches["timeline"] = "on"
    stock.arguments += ["-boot", f"menu=on,splash-time={WAIT_SECONDS * 1000}"]
    our_times, baseline_times, stock_times = (
        {measure: [] for measure in [*TARGETS, "driver's own share"]} for _ in range(3)
    )
    for _ in range(BOOTS):
        visit(ours, "delete", WAY_TO_A_LINK, our_times)
        visit(baseline, "delete", [], baseline_times, presses=0)
        visit(stock, "esc", ["down"], stock_times)
    for measure, target in TARGETS.items():
        seconds = statistics.median(our_times[measure])
        bench.report(measure, seconds * 1000, "ms")
        bench.report(f"{measure}, against stock OVMF", seconds / statistics.median(stock_times[measure]), "x", target)
        if measure == "entering setup":
            own, then = (statistics.median(times["driver's own share"]) for times in (our_times, baseline_times))
            bench.report("entering setup, the driver's own share", own * 1000, "ms")
            bench.report("entering setup, the driver's own share at the baseline", then * 1000, "ms")
            bench.report(
                "entering setup, the driver's own share against the baseline", own / then, "x", OWN_SHARE_TARGET
            )


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
