"""The UEFI variables stored in a flash image."""

import struct
from dataclasses import dataclass
from uuid import UUID

from kova.flash import VOLUME_SIZE
from kova.volume import ERASED, align

GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
NON_VOLATILE, BOOT_SERVICES, RUNTIME = 1, 2, 4

_STORE_AT = VOLUME_SIZE + 72  # behind the header of the variables' own volume
_STORE_HEADER = struct.Struct("<16sI8x")  # format, size
_AUTHENTICATED_FORMAT = UUID("aaf32c78-947b-439a-a180-2e144ec37792")
# Marker, state, attributes, authentication (count, time, key), name size, data size, vendor.
_RECORD = struct.Struct("<HBxI28sII16s")
_MARKER = 0x55AA
_ADDED, _BEING_REPLACED, _DELETED = 0x3F, 0x3E, 0x3D
_WASTE, _NO_VENDOR = "Waste", UUID(int=0)
_WASTE_RECORD = 4096  # the largest deleted record that filling leaves: a variable driver need not take larger ones


@dataclass
class Variable:
    data: bytes
    attributes: int = NON_VOLATILE | BOOT_SERVICES | RUNTIME
    authentication: bytes = bytes(28)


# The variable driver rewrites its whole store through a spare block, and records each such write in a working block
# of its own behind the store: a header, then write headers, each followed by its records.
_WORKING_BLOCK = UUID("9e58292b-7c68-497d-a0ce-6500fd9f1b95").bytes_le
_WORKING_HEADER_SIZE = 32
_WRITE_HEADER = struct.Struct("<B3x16s4xQQ")  # state, caller, number of records, private data size
_WRITE_RECORD = struct.Struct("<B7xQQQq")  # state, block, offset, length, offset from the spare
# A flag is set by clearing its bit.
_ALLOCATED, _WRITE_COMPLETE = 0x01, 0x04
_SPARE_COMPLETE, _DESTINATION_COMPLETE = 0x02, 0x04


def _read_store(file):
    file.seek(_STORE_AT)
    store_format, size = _STORE_HEADER.unpack(file.read(_STORE_HEADER.size))
    if store_format != _AUTHENTICATED_FORMAT.bytes_le:
        raise ValueError(f"{file.name} holds no variable store")
    return file.read(size - _STORE_HEADER.size)


def _parse(store):
    """Also returns where the records end."""
    variables, at = {}, 0
    while at + _RECORD.size <= len(store):
        marker, state, attributes, authentication, name_size, data_size, vendor = _RECORD.unpack_from(store, at)
        if marker != _MARKER:
            break
        name_at = at + _RECORD.size
        data_at = name_at + name_size
        if data_at + data_size > len(store):
            break  # a header that is still being written, or was cut short: its sizes read as erased
        if state in (_ADDED, _BEING_REPLACED):  # a replacement lies further on, and so wins
            key = store[name_at:data_at].decode("utf-16-le").rstrip("\0"), UUID(bytes_le=vendor)
            variables[key] = Variable(store[data_at : data_at + data_size], attributes, authentication)
        at = align(data_at + data_size, 4)
    return variables, at


def _pack(name, vendor, variable, state=_ADDED):
    name = (name + "\0").encode("utf-16-le")
    sizes = len(name), len(variable.data)
    header = _RECORD.pack(_MARKER, state, variable.attributes, variable.authentication, *sizes, vendor.bytes_le)
    record = header + name + variable.data
    return record.ljust(align(len(record), 4), ERASED)


def read(path):
    """{(name, vendor UUID): Variable}"""
    with open(path, "rb") as file:
        return _parse(_read_store(file))[0]


def copying_spare_back(path):
    """Whether the variable driver was copying its spare block back over the store.

    Until that copy ends, the store holds the front of the new content and erased flash behind it. A platform that
    completes the copy before its variable driver first reads the store loses nothing; one that reads it first loses
    every variable behind that point."""
    with open(path, "rb") as file:
        flash = file.read()[VOLUME_SIZE:]
    at = flash.find(_WORKING_BLOCK)
    if at < 0:
        return False
    at += _WORKING_HEADER_SIZE
    while at + _WRITE_HEADER.size <= len(flash):
        state, _, count, private_size = _WRITE_HEADER.unpack_from(flash, at)
        if state & _ALLOCATED:
            return False  # erased: no write was begun behind the last
        if at + _WRITE_HEADER.size + count * _WRITE_RECORD.size > len(flash):
            return False  # a header still being written: its sizes read as erased
        records = [
            _WRITE_RECORD.unpack_from(flash, at + _WRITE_HEADER.size + index * _WRITE_RECORD.size)[0]
            for index in range(count)
        ]
        if state & _WRITE_COMPLETE:  # the write still runs: the last one begun
            return any(not record & _SPARE_COMPLETE and record & _DESTINATION_COMPLETE for record in records)
        at += _WRITE_HEADER.size + count * (_WRITE_RECORD.size + private_size)
    return False


def usage(path):
    """How many bytes of the store the records take, deleted ones too, and how many it has."""
    with open(path, "rb") as file:
        store = _read_store(file)
        return _parse(store)[1], len(store)


def waste(path, free):
    """Fills the store with deleted records, up to about `free` erased bytes, so that the variable driver must soon
    reclaim the space. Any write from here keeps only the variables."""
    with open(path, "r+b") as file:
        store = _read_store(file)
        end = _parse(store)[1]
        room, empty, records = len(store) - end - free, len(_pack(_WASTE, _NO_VENDOR, Variable(b""))), b""
        while len(records) + empty <= room:
            size = min(_WASTE_RECORD, room - len(records) - empty)
            records += _pack(_WASTE, _NO_VENDOR, Variable(bytes(size)), _DELETED)
        file.seek(_STORE_AT + _STORE_HEADER.size + end)
        file.write(records)


def write(path, variables):
    """Makes `variables` the whole content of the store."""
    records = b"".join(_pack(name, vendor, variable) for (name, vendor), variable in variables.items())
    with open(path, "r+b") as file:
        room = len(_read_store(file))
        if len(records) > room:
            raise ValueError(f"the variables take {len(records)} bytes, but the store has only {room}")
        file.seek(_STORE_AT + _STORE_HEADER.size)
        file.write(records.ljust(room, ERASED))
