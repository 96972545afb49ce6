"""Writes the forms packages of the drivers in an OVMF image, each as its opcodes, into a folder.

Setup shows these drivers' forms on the virtual board, so they are the first forms of other makers that it must take.
The IFR fuzzer starts from them, and a host test parses each. A driver holds its forms packages among its data, each
as its 4-byte package header and the opcodes of one formset. They are found by that shape: a forms package whose first
opcode is a FORM_SET, whose opcodes fill it exactly and whose scopes all close.
"""

import argparse
from pathlib import Path

from kova import ovmf, tool, volume
from kova.volume import SectionType, VolumeError

_FORMS_PACKAGE = 0x02
_FORM_SET, _END = 0x0E, 0x29
_PACKAGE_HEADER = 4
_SMALLEST_FORM_SET = 24  # its opcode alone


def _closes(opcodes):
    """Whether the opcodes fill the bytes exactly, and every scope that they open is closed."""
    at = depth = 0
    while at + 2 <= len(opcodes):
        length, opens = opcodes[at + 1] & 0x7F, opcodes[at + 1] & 0x80
        if length < 2:
            return False
        depth += (1 if opens else 0) - (1 if opcodes[at] == _END else 0)
        if depth < 0:
            return False
        at += length
    return at == len(opcodes) and depth == 0


def forms_packages(image):
    """The opcodes of each forms package in a driver's image, in their order there."""
    marker = bytes([_FORMS_PACKAGE, _FORM_SET])
    at = image.find(marker, _PACKAGE_HEADER - 1)
    while at >= 0:
        start = at - (_PACKAGE_HEADER - 1)
        length = int.from_bytes(image[start:at], "little")
        if length >= _PACKAGE_HEADER + _SMALLEST_FORM_SET and start + length <= len(image):
            opcodes = image[start + _PACKAGE_HEADER : start + length]
            if _closes(opcodes):
                yield opcodes
        at = image.find(marker, at + 1)


def drivers(code):
    """The name and image of each driver of OVMF's DXE volume."""
    _, sections = ovmf.unpack(code)
    for file in volume.parse_volume(sections[-1].data):
        image = file.section(SectionType.PE32)
        if image:
            yield file.name or str(file.guid), image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ovmf", type=Path, help="OVMF_CODE_4M.fd")
    parser.add_argument("folder", type=Path, help="gets a file <driver>-<n> for each package, and no other")
    parser.add_argument("--list", type=Path, required=True, help="names the files, one a line")
    arguments = parser.parse_args()
    try:
        found = {
            f"{name}-{number}": opcodes
            for name, image in drivers(arguments.ovmf.read_bytes())
            for number, opcodes in enumerate(forms_packages(image), 1)
        }
    except VolumeError as error:
        raise tool.ToolError(f"{arguments.ovmf} is not laid out like the 4 MB OVMF of Debian 12: {error}") from error
    if not found:
        raise tool.ToolError(f"{arguments.ovmf} holds no forms")
    arguments.folder.mkdir(parents=True, exist_ok=True)
    for old in arguments.folder.iterdir():
        if old.name not in found:
            old.unlink()
    for name, opcodes in found.items():
        (arguments.folder / name).write_bytes(opcodes)
    arguments.list.write_text("".join(f"{name}\n" for name in found))


if __name__ == "__main__":
    tool.run(main)
