"""The content of Boot#### variables, and the device paths in them."""

import struct
from dataclasses import dataclass

ACTIVE, HIDDEN = 0x1, 0x8

_HEADER = struct.Struct("<IH")  # attributes, size of the path list


def node(node_type, subtype, data=b""):
    return struct.pack("<BBH", node_type, subtype, 4 + len(data)) + data


END = node(0x7F, 0xFF)


def utf16(text):
    return (text + "\0").encode("utf-16-le")


def file_node(path):
    return node(4, 4, utf16("\\" + path.replace("/", "\\").lstrip("\\")))


def partition_node(number, first_sector, sectors, guid):
    gpt = 2
    return node(4, 1, struct.pack("<IQQ16sBB", number, first_sector, sectors, guid.bytes_le, gpt, gpt))


@dataclass
class LoadOption:
    description: str
    path: bytes  # with its end node
    attributes: int = ACTIVE
    optional_data: bytes = b""

    def pack(self):
        return _HEADER.pack(self.attributes, len(self.path)) + utf16(self.description) + self.path + self.optional_data

    @classmethod
    def parse(cls, data):
        attributes, path_size = _HEADER.unpack_from(data)
        end = next(at for at in range(_HEADER.size, len(data), 2) if data[at : at + 2] == b"\0\0")
        rest = data[end + 2 :]
        return cls(data[_HEADER.size : end].decode("utf-16-le"), rest[:path_size], attributes, rest[path_size:])
