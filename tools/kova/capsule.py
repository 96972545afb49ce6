"""Firmware capsules of the virtual board: the signing key pair, the facts file of a volume, and signed ".CAP" files.

    capsule keys PRIVATE PUBLIC                     makes a key pair, unless PRIVATE exists
    capsule key-header PUBLIC OUT                   writes the public key as a C++ header
    capsule facts OUT MODEL VERSION BUILD DATE      writes the facts file's record
    capsule build VOLUME PRIVATE OUT [--version V --build B --date D --model M]
"""
import argparse
import struct
from pathlib import Path
from uuid import UUID

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.utils import decode_dss_signature

from . import volume
from .tool import ToolError, run, write_if_changed

CAPSULE = UUID("4a3ca68b-7723-48fb-803d-578cc1fec44d")
FACTS_FILE = UUID("2d6f3b8a-95c1-4e07-b4a9-7c1e0f5d83b6")  # virtual-board/flash_checker/capsule.h has the same
FACTS_MAGIC = b"$KFI"
FACTS_SIZE = 128  # fixed, so that a volume's facts can be rewritten in place
HEADER = struct.Struct("<16sIIIH2x")  # GUID, header size, flags, capsule size, image offset
IMAGE_OFFSET = HEADER.size


def facts_record(model, version, build, date):
    record = FACTS_MAGIC + b"".join(text.encode("ascii") + b"\0" for text in (model, version, build, date))
    if len(record) > FACTS_SIZE:
        raise ToolError("the facts take more than 128 bytes")
    return record.ljust(FACTS_SIZE, b"\0")


def make_keys(private, public):
    if not private.exists():
        key = ec.generate_private_key(ec.SECP256R1())
        pem = key.private_bytes(
            serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()
        )
        private.parent.mkdir(parents=True, exist_ok=True)
        private.touch(0o600)
        private.write_bytes(pem)
    key = serialization.load_pem_private_key(private.read_bytes(), None)
    point = key.public_key().public_bytes(serialization.Encoding.X962, serialization.PublicFormat.UncompressedPoint)
    write_if_changed(public, point)


def key_header(public):
    point = public.read_bytes()
    if len(point) != 65 or point[0] != 4:
        raise ToolError(f"{public}: expected an uncompressed P-256 point of 65 bytes")
    rows = ",\n".join("    " + ", ".join(f"0x{byte:02x}" for byte in point[at : at + 13]) for at in range(0, 65, 13))
    return (
        "// Made by tools/kova/capsule.py from the public key that firmware capsules must be signed for.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        f"inline constexpr uint8_t kUpdatePublicKey[65] = {{\n{rows},\n}};\n"
    )


def read_facts(data):
    for at, file in volume._placed_files(data):
        if file.guid == FACTS_FILE:
            return at, file
    raise ToolError("the volume has no facts file")


def with_facts(data, **changes):
    """The volume with some of its facts changed in place, and the file's checksum made good again."""
    at, file = read_facts(data)
    record = file.section(volume.SectionType.RAW)
    texts = dict(zip(("model", "version", "build", "date"), record[4:].split(b"\0")[:4]))
    texts = {name: value.decode() for name, value in texts.items()}
    texts.update({name: value for name, value in changes.items() if value is not None})
    new = facts_record(**texts)
    result = bytearray(data)
    start = data.index(record, at)
    result[start : start + FACTS_SIZE] = new
    size = int.from_bytes(data[at + 20 : at + 23], "little")
    body = result[at + 24 : at + size]
    if data[at + 19] & 0x40:  # the file's contents are checksummed
        result[at + 17] = -sum(body) & 0xFF
    return bytes(result)


def sign(data, private):
    key = serialization.load_pem_private_key(private.read_bytes(), None)
    r, s = decode_dss_signature(key.sign(data, ec.ECDSA(hashes.SHA256())))
    return r.to_bytes(32, "big") + s.to_bytes(32, "big")


def build_capsule(image, private):
    size = IMAGE_OFFSET + len(image) + 64
    unsigned = HEADER.pack(CAPSULE.bytes_le, HEADER.size, 0, size, IMAGE_OFFSET) + image
    return unsigned + sign(unsigned, private)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    keys = commands.add_parser("keys")
    keys.add_argument("private", type=Path)
    keys.add_argument("public", type=Path)
    header = commands.add_parser("key-header")
    header.add_argument("public", type=Path)
    header.add_argument("out", type=Path)
    facts = commands.add_parser("facts")
    facts.add_argument("out", type=Path)
    for name in ("model", "version", "build", "date"):
        facts.add_argument(name)
    build = commands.add_parser("build")
    build.add_argument("volume", type=Path, help="a volume, or flash.fd, whose volume is taken")
    build.add_argument("private", type=Path)
    build.add_argument("out", type=Path)
    for name in ("model", "version", "build", "date"):
        build.add_argument(f"--{name}")
    arguments = parser.parse_args()

    if arguments.command == "keys":
        make_keys(arguments.private, arguments.public)
    elif arguments.command == "key-header":
        write_if_changed(arguments.out, key_header(arguments.public))
    elif arguments.command == "facts":
        write_if_changed(
            arguments.out, facts_record(arguments.model, arguments.version, arguments.build, arguments.date)
        )
    else:
        data = arguments.volume.read_bytes()
        image = data[: volume.volume_size(data)]
        changes = {name: getattr(arguments, name) for name in ("model", "version", "build", "date")}
        arguments.out.write_bytes(build_capsule(with_facts(image, **changes), arguments.private))


if __name__ == "__main__":
    run(main)
