"""Writes the small firmware images that the host tests search for a driver (nested, compressed, padded and large), and
small signed capsules with the key that checks them."""
import argparse
import lzma
import struct
from pathlib import Path
from uuid import UUID

from . import capsule
from .tool import run, write_if_changed
from .volume import (
    BLOCK_SIZE,
    ERASED,
    File,
    FileType,
    Section,
    SectionType,
    compressed_section,
    pack_sections,
    pack_volume,
)

# The file that the tests look for, and a driver beside it.
WANTED = UUID("97af1d95-203c-42de-8d6b-d13eb7e5a55a")
OTHER = UUID("3f0c81a2-5d4e-4b77-9e1a-6c2b8d90f413")
# A GUID-defined section that no build lists.
UNLISTED = UUID("c5d0e3b4-71a2-4f6e-8b93-0d4a6e2f1c57")

COMPRESSION = 0x01
_STANDARD_COMPRESSION = struct.Struct("<IB")  # plain length, kind
_NOT_COMPRESSED, _LZMA_KIND = 0, 2
_LARGE_FILE = 0x01
_FILE_VALID = 0xF8

DRIVER_CODE = b"MZ" + bytes(range(256)) * 4


def wanted_file(sections=None):
    return File(WANTED, FileType.DRIVER, sections or [Section(SectionType.PE32, DRIVER_CODE)])


def other_file():
    return File(OTHER, FileType.DRIVER, [Section(SectionType.PE32, b"MZ other")])


def volume_image_file(sections):
    return File(UUID(int=len(sections) + 0x1000), FileType.VOLUME_IMAGE, sections)


def compression_section(sections, kind):
    plain = pack_sections(sections)
    packed = plain
    if kind == _LZMA_KIND:
        packed = bytearray(lzma.compress(plain, lzma.FORMAT_ALONE, preset=2))
        packed[5:13] = struct.pack("<Q", len(plain))
    return Section(COMPRESSION, _STANDARD_COMPRESSION.pack(len(plain), kind) + bytes(packed))


def unlisted_section(sections):
    header = UNLISTED.bytes_le + struct.pack("<HH", 4 + 20, 1)
    return Section(SectionType.GUID_DEFINED, header + pack_sections(sections))


def large_volume():
    """One file with the 32-byte header of a file whose size needs 32 bits."""
    body = pack_sections([Section(SectionType.PE32, DRIVER_CODE)])
    size = 32 + len(body)
    header = WANTED.bytes_le + bytes([0, 0xAA, FileType.DRIVER, _LARGE_FILE]) + bytes(3) + bytes([_FILE_VALID])
    packed = header + struct.pack("<Q", size) + body
    volume = bytearray(pack_volume([other_file()], size=2 * BLOCK_SIZE))
    at = volume.index(ERASED * 24, 72)
    at += -at % 8
    volume[at : at + len(packed)] = packed
    return bytes(volume)


def nested_in_volume(files):
    return Section(SectionType.VOLUME_IMAGE, pack_volume(files))


SAMPLES = {
    # The driver in a volume in an LZMA section of another volume, which starts one block into the image.
    "nested": lambda: ERASED * BLOCK_SIZE
    + pack_volume([other_file(), volume_image_file([compressed_section([nested_in_volume([wanted_file()])])])]),
    # The driver in the second of two volumes.
    "second_volume": lambda: pack_volume([other_file()]) + pack_volume([wanted_file()]),
    "compressed": lambda: pack_volume(
        [
            File(
                OTHER, FileType.DRIVER, [compression_section([Section(SectionType.PE32, b"MZ plain")], _NOT_COMPRESSED)]
            ),
            wanted_file([compression_section([Section(SectionType.PE32, DRIVER_CODE)], _LZMA_KIND)]),
        ]
    ),
    "unlisted": lambda: pack_volume([volume_image_file([unlisted_section([nested_in_volume([wanted_file()])])])]),
    "large_file": large_volume,
}


CAPSULE_VOLUME_SIZE = 2 * BLOCK_SIZE


def capsule_volume(model):
    facts = File(
        capsule.FACTS_FILE,
        FileType.FREEFORM,
        [Section(SectionType.RAW, capsule.facts_record(model, "2.10", ".B7", "2026/12/29"))],
    )
    return pack_volume([facts, wanted_file()], size=CAPSULE_VOLUME_SIZE, checksum=True)


def write_capsules(folder):
    private, public = folder / "test-key.pem", folder / "test-key.pub"
    capsule.make_keys(private, public)
    write_if_changed(folder / "good.cap", capsule.build_capsule(capsule_volume("KOVA-VB1"), private))
    write_if_changed(folder / "other_model.cap", capsule.build_capsule(capsule_volume("KOVA-XB9"), private))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", type=Path)
    arguments = parser.parse_args()
    arguments.folder.mkdir(parents=True, exist_ok=True)
    for name, make in SAMPLES.items():
        write_if_changed(arguments.folder / f"{name}.fv", make())
    write_capsules(arguments.folder)


if __name__ == "__main__":
    run(main)
