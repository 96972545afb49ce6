"""Power-on to the loader with time-out 0, against stock OVMF in the same machine."""

import tempfile
import time
from pathlib import Path

from kova import bench
from kova.vm.machine import BUILD, Machine
from stock import stock_machine

ROUNDS = 4  # the first also stores the boot options


def seconds_to_loader(machine):
    start = time.monotonic()
    machine.start()
    try:
        machine.wait_for_log("^loader:")
        return time.monotonic() - start
    finally:
        machine.stop()


def main(folder):
    machines = Machine(folder / "ours"), stock_machine(folder / "stock")
    for machine in machines:
        machine.flash.set_numbers("Timeout", 0)
        machine.add_sata_drive({"EFI/BOOT/BOOTX64.EFI": BUILD / "guests/loader.efi"})
    ours, stock = map(min, zip(*([seconds_to_loader(machine) for machine in machines] for _ in range(ROUNDS))))
    bench.report("power-on to the loader", ours, "s")
    bench.report("power-on to the loader, against stock OVMF", ours / stock, "x", 1)


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
