"""Power-on to the loader with time-out 0, against stock OVMF in the same machine."""

import shutil
import tempfile
import time
from pathlib import Path

from kova import bench, flash, volume
from kova.vm.machine import BUILD, Machine

OVMF = Path("/usr/share/OVMF")
ROUNDS = 4  # the first also stores the boot options


def stock_firmware(folder):
    folder.mkdir()
    shutil.copy(OVMF / "OVMF_CODE_4M.fd", folder / "code.fd")
    (folder / "flash.fd").write_bytes(volume.ERASED * flash.VOLUME_SIZE + (OVMF / "OVMF_VARS_4M.fd").read_bytes())
    return folder


def seconds_to_loader(machine):
    start = time.monotonic()
    machine.start()
    try:
        machine.wait_for_log("^loader:")
        return time.monotonic() - start
    finally:
        machine.stop()


def main(folder):
    machines = Machine(folder / "ours"), Machine(folder / "stock", stock_firmware(folder / "ovmf"))
    for machine in machines:
        machine.flash.set_numbers("Timeout", 0)
        machine.add_sata_drive({"EFI/BOOT/BOOTX64.EFI": BUILD / "guests/loader.efi"})
    ours, stock = map(min, zip(*([seconds_to_loader(machine) for machine in machines] for _ in range(ROUNDS))))
    bench.report("power-on to the loader", ours, "s")
    bench.report("power-on to the loader, against stock OVMF", ours / stock, "x", 1)


with tempfile.TemporaryDirectory() as name:
    main(Path(name))
