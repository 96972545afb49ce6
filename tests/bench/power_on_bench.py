"""Power-on to the loader with time-out 0, against stock OVMF and against the baseline's firmware in the same machine."""

import statistics
import tempfile
import time
from pathlib import Path

from baseline import baseline_firmware
from kova import bench
from kova.vm.machine import BUILD, Machine
from stock import stock_machine
from timeline import POWER_ON_SPANS, share

ROUNDS = 5  # the first also stores the boot options
OWN_SHARE_TARGET = 0.5  # of the baseline's


def seconds_to_loader(machine, shares):
    start = time.monotonic()
    machine.start()
    try:
        machine.wait_for_log("^loader:")
        seconds = time.monotonic() - start
        if "timeline" in machine.switches:
            shares.append(share(machine.log, POWER_ON_SPANS))
        return seconds
    finally:
        machine.stop()


def main(folder):
    ours, baseline = Machine(folder / "ours"), Machine(folder / "baseline", baseline_firmware())
    stock = stock_machine(folder / "stock")
    machines = {ours: [], baseline: [], stock: []}  # the driver's own shares
    for machine in machines:
        machine.flash.set_numbers("Timeout", 0)
        machine.add_sata_drive({"EFI/BOOT/BOOTX64.EFI": BUILD / "guests/loader.efi"})
    ours.switches["timeline"] = baseline.switches["timeline"] = "on"
    # In turns, so that a change in the machine's load falls on each of them alike.
    seconds = {machine: [] for machine in machines}
    for _ in range(ROUNDS):
        for machine, shares in machines.items():
            seconds[machine].append(seconds_to_loader(machine, shares))
    bench.report("power-on to the loader", min(seconds[ours]), "s")
    bench.report("power-on to the loader, against stock OVMF", min(seconds[ours]) / min(seconds[stock]), "x", 1)
    own, then = statistics.median(machines[ours]), statistics.median(machines[baseline])
    bench.report("power-on to the loader, the driver's own share", own * 1000, "ms")
    bench.report("power-on to the loader, the driver's own share at the baseline", then * 1000, "ms")
    bench.report(
        "power-on to the loader, the driver's own share against the baseline", own / then, "x", OWN_SHARE_TARGET
    )


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
