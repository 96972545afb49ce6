"""From a key to the settled screen, against the text setup of stock OVMF in the same machine."""

import statistics
import tempfile
import time
from pathlib import Path

from kova import bench
from kova.vm.machine import Machine
from stock import stock_machine

BOOTS = 3
PRESSES = 5  # of each kind, in each boot
WAIT_SECONDS = 60  # at the logo
TARGETS = {"entering setup": 1, "moving the focus": 0.5, "opening a page": 0.5}


def view(machine):
    """The prompts' half of the screen below the top bar, where no clock ticks."""
    screen = machine.screenshot()
    return screen.crop((0, 100, screen.width * 2 // 5, screen.height)).tobytes()


def seconds_to_settle(machine, key, quiet=0.4):
    """Until the first look that finds the last change made. A look takes a few milliseconds, more on a larger screen."""
    shown, changed = view(machine), None
    start = looked = time.monotonic()
    machine.press(key, wait=False)
    while changed is None or looked < changed + quiet:
        looked = time.monotonic()
        if (now := view(machine)) != shown:
            shown, changed = now, looked
        if looked > start + machine.timeout:
            raise TimeoutError(f"the screen did not settle after {key!r}")
    return changed - start


def visit(machine, setup_key, way_to_a_link, times):
    machine.start()
    try:
        machine.wait_for_screen(lambda screen: screen.width > 800 and screen.getbbox(), "the logo")
        time.sleep(2)
        times["entering setup"].append(seconds_to_settle(machine, setup_key, quiet=2))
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
    stock.arguments += ["-boot", f"menu=on,splash-time={WAIT_SECONDS * 1000}"]
    our_times, stock_times = ({measure: [] for measure in TARGETS} for _ in range(2))
    for _ in range(BOOTS):
        visit(ours, "delete", ["right", "right"], our_times)
        visit(stock, "esc", ["down"], stock_times)
    for measure, target in TARGETS.items():
        seconds = statistics.median(our_times[measure])
        bench.report(measure, seconds * 1000, "ms")
        bench.report(f"{measure}, against stock OVMF", seconds / statistics.median(stock_times[measure]), "x", target)


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
