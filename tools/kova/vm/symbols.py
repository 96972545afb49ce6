"""From addresses in the guest to the functions of the images that we built."""

import re
import struct
import subprocess
from dataclasses import dataclass
from pathlib import Path

_LOGGED_IMAGE = re.compile(r"^image at 0x(\w+), size 0x(\w+), checksum 0x(\w+)", re.MULTILINE)
_EXCEPTION = re.compile(r"!!!! X64 Exception Type - (\S+\(.*?\)).*?RIP +- (\w+).*?RSP +- (\w+)", re.DOTALL)


@dataclass
class Image:
    elf: Path
    base: int
    size: int


@dataclass
class CpuException:
    name: str
    address: int
    stack: int


def find_exception(serial):
    """The processor exception that OVMF has reported on the serial port, or None."""
    found = _EXCEPTION.search(serial)
    return found and "RBP" in serial[found.end() :] and CpuException(found[1], int(found[2], 16), int(found[3], 16))


def _identity(efi):
    """The size and checksum in a PE image's header."""
    with open(efi, "rb") as file:
        headers = file.read(1024)
    (pe_header,) = struct.unpack_from("<I", headers, 0x3C)
    return struct.unpack_from("<I4xI", headers, pe_header + 80)


def loaded_images(log, build):
    """Those of the images in the board's log that have an ELF file under `build`, latest first."""
    elves = {efi.with_suffix(".elf"): efi for efi in build.glob("*/*.efi")}
    known = {_identity(efi): elf for elf, efi in elves.items() if elf.exists()}
    logged = [[int(field, 16) for field in fields] for fields in reversed(_LOGGED_IMAGE.findall(log))]
    return [Image(known[size, checksum], base, size) for base, size, checksum in logged if (size, checksum) in known]


def describe(address, images):
    """ "function at file:line", with the functions it is inlined into; None if it is no code of ours."""
    image = next((image for image in images if 0 <= address - image.base < image.size), None)
    if not image:
        return None
    command = ["addr2line", "-Cfips", "-e", image.elf, hex(address - image.base)]
    place = " ".join(subprocess.run(command, capture_output=True, text=True).stdout.split())
    return None if place.startswith("??") or not re.search(r":[1-9]", place) else f"{place} [{image.elf.stem}]"


def explain(exception, stack, images):
    """The faulting function, and the return addresses on the stack. Some of those may be left from earlier calls."""
    lines = [f"CPU exception {exception.name} in {describe(exception.address, images) or hex(exception.address)}"]
    callers = filter(None, (describe(word - 1, images) for (word,) in struct.iter_unpack("<Q", stack)))
    return "\n".join(lines + [f"  on the stack: {caller}" for caller, _ in zip(callers, range(12))])
