"""Peak pool use in setup, while each tab is shown, and then a page is opened and closed a few times.

The board's pool watch looks at the memory map after every allocation, and logs each new peak of boot-services data,
where every driver's pool lives, over its level at setup entry. The watch slows allocation, so it has a boot of its own.
It slows setup entry to seconds, with stretches in which the screen does not change; setup drops the keys typed before
its first frame, so the first key waits for the timeline's mark of the settled screen.
"""

import re
import tempfile
from pathlib import Path

from kova import bench
from kova.vm.machine import Machine
from screen import WAY_TO_A_LINK, seconds_to_settle, wait_for_logo
from timeline import SETUP_ENTRY_SPANS, wait_for_step

TABS = 8  # once round, back to where it started
PAGE_VISITS = 3
MAX_MEGABYTES = 128
KIB_PER_MEGABYTE = 1024


def main(folder):
    machine = Machine(folder)
    machine.switches["pool-watch"] = machine.switches["timeline"] = "on"
    machine.flash.set_numbers("Timeout", 60)
    machine.start()
    try:
        wait_for_logo(machine)
        machine.press("delete")
        machine.wait_for_log("^pool-watch: .* at setup entry")
        wait_for_step(machine, SETUP_ENTRY_SPANS[-1][1])
        for key in ["right"] * TABS + WAY_TO_A_LINK + ["enter", "esc"] * PAGE_VISITS:
            seconds_to_settle(machine, key)
    finally:
        machine.stop()
    peak = max(map(int, re.findall(r"^pool-watch: peak (\d+) KiB", machine.log, re.MULTILINE)), default=0)
    bench.report("peak pool use in setup", peak / KIB_PER_MEGABYTE, "MB", MAX_MEGABYTES)


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
