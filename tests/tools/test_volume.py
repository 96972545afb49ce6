import struct
from pathlib import Path
from uuid import UUID

import pytest

from kova import flash, ovmf, ovmf_forms, volume
from kova.volume import File, FileType, Section, SectionType, VolumeError

OVMF_CODE = Path("/usr/share/OVMF/OVMF_CODE_4M.fd").read_bytes()
FIRST, SECOND, SUBTYPE = (UUID(int=number) for number in (1, 2, 3))


def test_sections_are_grouped_into_aligned_files_with_checksums(tmp_path):
    (tmp_path / "odd.efi").write_bytes(b"MZ!")
    sections = [(FIRST, "driver"), (SECOND, "raw"), (FIRST, SUBTYPE)]
    image = flash.pack(flash.collect_files((str(file), str(kind), tmp_path / "odd.efi") for file, kind in sections))

    driver, other = volume.parse_volume(image)
    assert (driver.type, driver.name, driver.section(SectionType.PE32)) == (FileType.DRIVER, "odd", b"MZ!")
    assert driver.section(SectionType.SUBTYPE_GUID) == SUBTYPE.bytes_le + b"MZ!"
    assert other == File(SECOND, FileType.FREEFORM, [Section(SectionType.RAW, b"MZ!")])

    assert sum(struct.unpack_from("<36H", image)) % 0x10000 == 0
    at = image.index(SECOND.bytes_le)
    header, body = image[at : at + 24], image[at + 24 : at + 31]
    assert at % 8 == 0 and body == b"\7\0\0\x19MZ!"
    assert (sum(header) - header[17] - header[23]) % 256 == (sum(body) + header[17]) % 256 == 0


def test_too_much_content_is_refused():
    with pytest.raises(VolumeError, match="has only 4096"):
        volume.pack_volume([File(FIRST, FileType.FREEFORM, [Section(SectionType.RAW, bytes(4000))])], 4096)


def _drivers(code):
    """The names in the plain volume, and those in the compressed one behind it."""
    (packed,) = volume.parse_volume(code[volume.volume_size(code) :])
    inner = volume.expand_section(packed.sections[0])[-1].data
    return ({file.name for file in volume.parse_volume(data)} for data in (code, inner))


def test_patched_ovmf_has_our_boot_manager_and_the_same_reset_vector():
    code = ovmf.patch(OVMF_CODE, b"MZ")
    plain, compressed = _drivers(code)
    assert {"DxeCore", "VirtualBoard"} <= compressed and {"HiiDatabase", "Fat"} <= plain
    assert not {"BdsDxe", "UiApp"} & (plain | compressed)
    reset_volume = volume.volume_size(OVMF_CODE)
    assert code[reset_volume:] == OVMF_CODE[reset_volume:]


@pytest.mark.parametrize(
    "code, message",
    [
        (OVMF_CODE[:0x1E0000], "1966080 bytes"),
        (bytes(len(OVMF_CODE)), "no firmware volume"),
        (OVMF_CODE[:4096] + bytes(4096) + OVMF_CODE[8192:], "LZMA section is damaged"),
        (volume.pack_volume([], len(OVMF_CODE)), "exactly one compressed file"),
    ],
    ids=["2 MB", "blank", "damaged", "empty"],
)
def test_unknown_ovmf_is_refused(code, message):
    with pytest.raises(VolumeError, match=message):
        ovmf.patch(code, b"MZ")


def test_forms_packages_are_found_among_a_drivers_data_by_their_shape():
    form_set, end = bytes([0x0E, 0x80 | 24]) + bytes(22), bytes([0x29, 2])
    opcodes = form_set + end

    def package(body):
        return (len(body) + 4).to_bytes(3, "little") + b"\x02" + body

    unclosed, cut = package(form_set), package(opcodes)[:-1]
    image = b"MZ" + bytes(30) + unclosed + bytes(7) + cut + package(opcodes) + b"\x02\x0e" + bytes(5)
    assert list(ovmf_forms.forms_packages(image)) == [opcodes]
