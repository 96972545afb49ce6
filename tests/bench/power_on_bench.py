"""Power-on to the loader with time-out 0, against stock OVMF in the same machine."""

import statistics
import tempfile
import time
from pathlib import Path

from kova import bench
from kova.vm.machine import BUILD, Machine
from stock import stock_machine
from timeline import POWER_ON_SPANS, share

ROUNDS = 4  # the first also stores the boot options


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
    machines = Machine(folder / "ours"), stock_machine(folder / "stock")
    machines[0].switches["timeline"] = "on"
    shares = []
    for machine in machines:
        machine.flash.set_numbers("Timeout", 0)
        machine.add_sata_drive({"EFI/BOOT/BOOTX64.EFI": BUILD / "guests/loader.efi"})
    ours, stock = map(min, zip(*([seconds_to_loader(machine, shares) for machine in machines] for _ in range(ROUNDS))))
    bench.report("power-on to the loader", ours, "s")
    bench.report("power-on to the loader, against stock OVMF", ours / stock, "x", 1)
    bench.report("power-on to the loader, the driver's own share", statistics.median(shares) * 1000, "ms")


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
