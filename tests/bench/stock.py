"""What the benchmarks compare with: Debian's OVMF as it comes, in the same machine."""

import shutil
from pathlib import Path

from kova import flash, volume
from kova.vm.machine import Machine

OVMF = Path("/usr/share/OVMF")


def stock_machine(folder):
    firmware = folder / "firmware"
    firmware.mkdir(parents=True)
    shutil.copy(OVMF / "OVMF_CODE_4M.fd", firmware / "code.fd")
    (firmware / "flash.fd").write_bytes(volume.ERASED * flash.VOLUME_SIZE + (OVMF / "OVMF_VARS_4M.fd").read_bytes())
    return Machine(folder / "machine", firmware)
