"""Disk images with one FAT partition."""

import os
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path
from uuid import UUID, uuid5

from kova.vm import load_options

_SECTOR = 512
_MEBIBYTE = 1 << 20
_FIRST_SECTOR = _MEBIBYTE // _SECTOR
_TABLE_ENTRIES, _ENTRY_SIZE = 128, 128
_TABLE_SECTORS = _TABLE_ENTRIES * _ENTRY_SIZE // _SECTOR
_SYSTEM_PARTITION = UUID("c12a7328-f81f-11d2-ba4b-00a0c93ec93b")


def _protective_mbr(sectors):
    entry = struct.pack("<B3sB3sII", 0, b"\0\2\0", 0xEE, b"\xff\xff\xff", 1, sectors - 1)
    return (bytes(446) + entry).ljust(510, b"\0") + b"\x55\xaa"


def _gpt_header(sectors, guid, table, at, other_at, table_at):
    def header(checksum):
        usable = 2 + _TABLE_SECTORS, sectors - 2 - _TABLE_SECTORS
        places = at, other_at, *usable, guid.bytes_le, table_at, _TABLE_ENTRIES, _ENTRY_SIZE, zlib.crc32(table)
        return struct.pack("<8sIII4x4Q16sQIII", b"EFI PART", 0x10000, 92, checksum, *places)

    return header(zlib.crc32(header(0))).ljust(_SECTOR, b"\0")


class Drive:
    """A GPT disk in an image file. Paths on it are written with forward slashes."""

    def __init__(self, image):
        self.image = Path(image)
        self.partition_guid = uuid5(_SYSTEM_PARTITION, self.image.name)

    @classmethod
    def create(cls, image, content=None, label="KOVA", free_mebibytes=62):
        """`content` is a folder, or {path on the drive: bytes, or the Path of a file}."""
        drive = cls(image)
        if isinstance(content, (str, Path)):
            content = {str(path.relative_to(content)): path for path in Path(content).rglob("*") if path.is_file()}
        files = {name: data.read_bytes() if isinstance(data, Path) else data for name, data in (content or {}).items()}
        drive._partition(2 + free_mebibytes + sum(map(len, files.values())) * 9 // 8 // _MEBIBYTE)
        drive._mtools("mformat", "-T", str(drive._partition_sectors()), "-h", "64", "-s", "32", "-v", label, "::")
        drive.write(files)
        return drive

    def write(self, files):
        """Adds or replaces {path: bytes}. The machine must be off."""
        with tempfile.TemporaryDirectory() as folder:
            for name, data in files.items():
                Path(folder, name).parent.mkdir(parents=True, exist_ok=True)
                Path(folder, name).write_bytes(data)
            if files:
                self._mtools("mcopy", "-s", "-o", *sorted(Path(folder).iterdir()), "::")

    def read(self, path):
        return self._mtools("mcopy", f"::/{path}", "-")

    def files(self):
        """The paths of all files, sorted."""
        listing = self._mtools("mdir", "-/", "-b", "-a", "::", check=False).decode().splitlines()
        return sorted(line.removeprefix("::/") for line in listing if not line.endswith("/"))

    def set_read_only(self, path, read_only=True):
        """Sets or clears the read-only attribute of a file. The machine must be off."""
        self._mtools("mattrib", "+r" if read_only else "-r", f"::/{path}")

    def device_path(self, file=None):
        """The short path that an operating system would store for the partition, or for a file on it."""
        partition = load_options.partition_node(1, _FIRST_SECTOR, self._partition_sectors(), self.partition_guid)
        return partition + (load_options.file_node(file) if file else b"") + load_options.END

    def _partition_sectors(self):
        return self.image.stat().st_size // _SECTOR - 2 * _FIRST_SECTOR

    def _partition(self, mebibytes):
        sectors = mebibytes * _MEBIBYTE // _SECTOR
        last, backup_table = sectors - 1, sectors - 1 - _TABLE_SECTORS
        extent = struct.pack("<QQ", _FIRST_SECTOR, sectors - _FIRST_SECTOR - 1)
        entry = _SYSTEM_PARTITION.bytes_le + self.partition_guid.bytes_le + extent
        table = entry.ljust(_TABLE_SECTORS * _SECTOR, b"\0")
        disk = uuid5(self.partition_guid, "disk")
        with open(self.image, "wb") as file:
            file.write(_protective_mbr(sectors) + _gpt_header(sectors, disk, table, 1, last, 2) + table)
            file.seek(backup_table * _SECTOR)
            file.write(table + _gpt_header(sectors, disk, table, last, 1, backup_table))

    def _mtools(self, tool, *arguments, check=True):
        command = [tool, "-i", f"{self.image}@@{_MEBIBYTE}", *arguments]
        environment = {**os.environ, "MTOOLS_SKIP_CHECK": "1", "LC_ALL": "C.UTF-8"}
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, env=environment)
        if check and result.returncode:
            raise OSError(f"{tool} on {self.image}: {result.stderr.decode().strip()}")
        return result.stdout
