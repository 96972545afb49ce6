from uuid import UUID

import pytest
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.utils import encode_dss_signature

from kova import capsule, volume
from kova.tool import ToolError
from kova.volume import File, FileType, Section, SectionType

OTHER = UUID(int=7)


def facts_volume():
    record = capsule.facts_record("KOVA-VB1", "1.00", ".B1", "2026/01/01")
    files = [File(OTHER, FileType.FREEFORM, [Section(SectionType.RAW, b"x" * 99)])]
    files.append(File(capsule.FACTS_FILE, FileType.FREEFORM, [Section(SectionType.RAW, record)]))
    return volume.pack_volume(files, checksum=True)


def test_new_facts_are_written_in_place_and_keep_the_file_checksum_good():
    old = facts_volume()
    new = capsule.with_facts(old, version="1.20", build=".B4")

    assert len(new) == len(old)
    at, file = capsule.read_facts(new)
    assert file.section(SectionType.RAW).startswith(b"$KFI" + b"KOVA-VB1\x001.20\x00.B4\x002026/01/01\x00")
    size = int.from_bytes(new[at + 20 : at + 23], "little")
    assert sum(new[at + 24 : at + size]) + new[at + 17] & 0xFF == 0
    assert capsule.read_facts(old)[0] == at


def test_a_capsule_is_signed_over_everything_before_its_signature(tmp_path):
    private, public = tmp_path / "key.pem", tmp_path / "key.pub"
    capsule.make_keys(private, public)
    assert private.stat().st_mode & 0o077 == 0
    image = facts_volume()
    data = capsule.build_capsule(image, private)

    assert data[:16] == capsule.CAPSULE.bytes_le
    assert int.from_bytes(data[24:28], "little") == len(data) == 32 + len(image) + 64
    assert data[32:-64] == image
    key = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), public.read_bytes())
    r, s = int.from_bytes(data[-64:-32], "big"), int.from_bytes(data[-32:], "big")
    key.verify(encode_dss_signature(r, s), data[:-64], ec.ECDSA(hashes.SHA256()))

    capsule.make_keys(private, public)  # a second call keeps the pair
    assert (
        serialization.load_pem_private_key(private.read_bytes(), None)
        .public_key()
        .public_bytes(serialization.Encoding.X962, serialization.PublicFormat.UncompressedPoint)
        == public.read_bytes()
    )


def test_facts_too_long_for_their_record_are_refused():
    with pytest.raises(ToolError):
        capsule.facts_record("M" * 120, "1.00", ".B1", "2026/01/01")
