"""A download on the board, from nginx over QEMU's network: four times the bytes may take at most five times as long."""

import io
import os
import re
import sys
import tempfile
import zipfile
from pathlib import Path

from kova import bench
from kova.vm.machine import BUILD, Machine
from kova.vm.servers import UpdateServers

INDEX = "/pub/KOVA/mb/idx/NIMBO-T610M-W.idx"
IMAGE_PATH = "/pub/KOVA/mb/NIMBO0220.zip"
INDEX_TEXT = f"<version>0220\r\n<release-date>1/2/2019\r\n<path>{IMAGE_PATH}\r\n".encode()
LOADER = "EFI/BOOT/BOOTX64.EFI"
ROUNDS = 3
MAX_RATIO = 5


def archive(size):
    """Deflated, as the update server's are; random bytes stay in stored blocks, so that inflating them costs little."""
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("NIMBO-T610M-W.CAP", os.urandom(size))
    return data.getvalue()


def ticks_to_download(folder, size):
    machine = Machine(folder)
    machine.flash.set_numbers("Timeout", 0)
    machine.add_sata_drive({LOADER: BUILD / "guests/update_fetch.efi"}, port=0)
    with UpdateServers(machine.folder, {INDEX: INDEX_TEXT, IMAGE_PATH: archive(size)}) as servers:
        machine.launcher = servers.launcher
        machine.network = servers.network()
        machine.start()
        try:
            machine.wait_for_log("fetch: done", timeout=max(machine.timeout, 300))
        finally:
            machine.stop()
    if "fetch: done, EFI_SUCCESS" not in machine.log:
        sys.exit(f"the download of {size} bytes failed: " + "; ".join(re.findall(r"fetch: (.*)", machine.log)))
    return int(re.search(r"fetch-ticks: (\d+)", machine.log)[1])


def main(folder):
    if os.geteuid() != 0:
        sys.exit("a network namespace needs root")
    small, large = (
        min(ticks_to_download(folder / f"{size}-{round}", size) for round in range(ROUNDS))
        for size in (4 << 20, 16 << 20)
    )
    bench.report("Download 16 MB on the board, against 4 MB", large / small, "x", MAX_RATIO)


# Under the build folder, where the web server's workers may read.
with tempfile.TemporaryDirectory(dir=BUILD) as name:
    os.chmod(name, 0o755)
    main(Path(name))
