"""Firmware volumes, their files and their sections, as the PI standard lays them out."""

import enum
import lzma
import struct
from dataclasses import dataclass, field
from uuid import UUID

from kova.tool import ToolError

BLOCK_SIZE = 4096
ERASED = b"\xff"

_FILE_SYSTEM_2 = UUID("8c8ce578-8a3d-4f1c-9935-896185c32dd3")
_LZMA = UUID("ee4e5898-3914-4259-9d6e-dc7bd79403cf")

# Zero vector, file system, length, signature, attributes, header length, checksum, extended header, revision, block map.
_VOLUME_HEADER = struct.Struct("<16x16sQ4sIHHHxBII8x")
_VOLUME_SIGNATURE = b"_FVH"
_VOLUME_ATTRIBUTES = 0x4FEFF  # readable, writable, memory-mapped, erases to ones, aligned to 16 bytes
_VOLUME_CHECKSUM_AT = 50

# Name, header checksum, data checksum, type, attributes, size, state.
_FILE_HEADER = struct.Struct("<16sBBBB3sB")
_FILE_HAS_CHECKSUM = 0x40
_NO_CHECKSUM = 0xAA
_FILE_VALID, _FILE_DELETED = 0xF8, 0xE8

_SECTION_HEADER_SIZE = 4
_GUIDED_HEADER = struct.Struct("<16sHH")  # encoding, offset of the data, attributes
_PROCESSING_REQUIRED = 1
_LZMA_SIZE_FIELD = slice(5, 13)


class VolumeError(ToolError):
    pass


class FileType(enum.IntEnum):
    FREEFORM = 0x02
    DXE_CORE = 0x05
    DRIVER = 0x07
    APPLICATION = 0x09
    VOLUME_IMAGE = 0x0B
    PADDING = 0xF0


class SectionType(enum.IntEnum):
    GUID_DEFINED = 0x02
    PE32 = 0x10
    DEPENDENCY = 0x13
    NAME = 0x15
    VOLUME_IMAGE = 0x17
    SUBTYPE_GUID = 0x18
    RAW = 0x19


@dataclass
class Section:
    type: int
    data: bytes


@dataclass
class File:
    guid: UUID
    type: int
    sections: list = field(default_factory=list)

    def section(self, section_type):
        """The data of the first section of that type, or None."""
        return next((section.data for section in self.sections if section.type == section_type), None)

    @property
    def name(self):
        return (self.section(SectionType.NAME) or b"").decode("utf-16-le").rstrip("\0")


def name_section(name):
    return Section(SectionType.NAME, (name + "\0").encode("utf-16-le"))


def subtype_section(guid, data):
    return Section(SectionType.SUBTYPE_GUID, guid.bytes_le + data)


def dependency_section(protocols=()):
    """Lets a driver start once all of `protocols` are installed."""
    push, both, true, end = b"\x02", b"\x03", b"\x06", b"\x08"
    return Section(SectionType.DEPENDENCY, true + b"".join(push + guid.bytes_le + both for guid in protocols) + end)


def compressed_section(sections):
    plain = pack_sections(sections)
    packed = bytearray(lzma.compress(plain, lzma.FORMAT_ALONE, preset=2))
    packed[_LZMA_SIZE_FIELD] = struct.pack("<Q", len(plain))  # firmware needs the size, which Python leaves open
    header = _GUIDED_HEADER.pack(_LZMA.bytes_le, _SECTION_HEADER_SIZE + _GUIDED_HEADER.size, _PROCESSING_REQUIRED)
    return Section(SectionType.GUID_DEFINED, header + packed)


def expand_section(section):
    """The sections inside an LZMA section."""
    if section.type != SectionType.GUID_DEFINED or not section.data.startswith(_LZMA.bytes_le):
        raise VolumeError("a section is not LZMA-compressed")
    _, offset, _ = _GUIDED_HEADER.unpack_from(section.data)
    try:
        return parse_sections(lzma.decompress(section.data[offset - _SECTION_HEADER_SIZE :], lzma.FORMAT_ALONE))
    except lzma.LZMAError as error:
        raise VolumeError(f"an LZMA section is damaged: {error}") from error


def driver_file(guid, name, image):
    return File(guid, FileType.DRIVER, [dependency_section(), Section(SectionType.PE32, image), name_section(name)])


def align(size, unit):
    return size + -size % unit


def _size_field(size):
    if size >= 0xFFFFFF:
        raise VolumeError(f"{size} bytes are too many for one file or section")
    return size.to_bytes(3, "little")


def pack_sections(sections):
    body = bytearray()
    for section in sections:
        body += bytes(-len(body) % 4)  # only between sections: padding after the last would invalidate the file
        body += _size_field(_SECTION_HEADER_SIZE + len(section.data)) + bytes([section.type]) + section.data
    return bytes(body)


def parse_sections(body):
    sections, at = [], 0
    while at + _SECTION_HEADER_SIZE <= len(body):
        size = int.from_bytes(body[at : at + 3], "little")
        if not _SECTION_HEADER_SIZE <= size <= len(body) - at:
            raise VolumeError(f"the section at {at:#x} runs past the end of its file")
        sections.append(Section(body[at + 3], body[at + _SECTION_HEADER_SIZE : at + size]))
        at = align(at + size, 4)
    return sections


def pack_file(file, checksum=False):
    body = pack_sections(file.sections)
    fields = file.type, _FILE_HAS_CHECKSUM if checksum else 0, _size_field(_FILE_HEADER.size + len(body))
    header_sum = -sum(_FILE_HEADER.pack(file.guid.bytes_le, 0, 0, *fields, 0)) & 0xFF
    body_sum = -sum(body) & 0xFF if checksum else _NO_CHECKSUM
    packed = _FILE_HEADER.pack(file.guid.bytes_le, header_sum, body_sum, *fields, _FILE_VALID) + body
    return packed.ljust(align(len(packed), 8), ERASED)


def packed_size(files):
    """The size of the smallest volume that holds `files`."""
    return align(_VOLUME_HEADER.size + sum(len(pack_file(file)) for file in files) + _FILE_HEADER.size, BLOCK_SIZE)


def pack_volume(files, size=None, checksum=False):
    """With `checksum`, firmware refuses the volume when a file's content is damaged, not only its header."""
    size = size or packed_size(files)
    layout = _FILE_SYSTEM_2.bytes_le, size, _VOLUME_SIGNATURE, _VOLUME_ATTRIBUTES, _VOLUME_HEADER.size
    header = bytearray(_VOLUME_HEADER.pack(*layout, 0, 0, 2, size // BLOCK_SIZE, BLOCK_SIZE))
    struct.pack_into("<H", header, _VOLUME_CHECKSUM_AT, -sum(memoryview(header).cast("H")) & 0xFFFF)
    content = bytes(header) + b"".join(pack_file(file, checksum) for file in files)
    if len(content) > size:
        raise VolumeError(f"the files take {len(content)} bytes, but the volume has only {size}")
    return content.ljust(size, ERASED)


def volume_size(data):
    """The size of the volume that `data` starts with."""
    if len(data) < _VOLUME_HEADER.size:
        raise VolumeError("too short for a firmware volume")
    file_system, size, signature, *_ = _VOLUME_HEADER.unpack_from(data)
    if signature != _VOLUME_SIGNATURE or file_system != _FILE_SYSTEM_2.bytes_le or size > len(data):
        raise VolumeError("no firmware volume where one is expected")
    return size


def _placed_files(data):
    end = volume_size(data)
    at = _VOLUME_HEADER.unpack_from(data)[4]
    while data[at : min(at + _FILE_HEADER.size, end)].strip(ERASED):
        guid, _, _, file_type, _, size_field, state = _FILE_HEADER.unpack_from(data, at)
        size = int.from_bytes(size_field, "little")
        if not _FILE_HEADER.size <= size <= end - at:
            raise VolumeError(f"the file at {at:#x} runs past the end of its volume")
        if file_type != FileType.PADDING and state == _FILE_VALID:
            yield at, File(UUID(bytes_le=guid), file_type, parse_sections(data[at + _FILE_HEADER.size : at + size]))
        at = align(at + size, 8)


def parse_volume(data):
    """The files of the volume that `data` starts with, without padding and deleted files."""
    return [file for _, file in _placed_files(data)]


def delete_files(data, names):
    """Marks them as deleted. The others stay where they are, as code that runs in place must."""
    result = bytearray(data)
    for at, file in _placed_files(data):
        if file.name in names:
            result[at + _FILE_HEADER.size - 1] = _FILE_DELETED
    return bytes(result)
