from pathlib import Path
from uuid import UUID

import pytest

from kova import flash
from kova.vm import variables
from kova.vm.drive import Drive
from kova.vm.flash_chip import FlashChip
from kova.vm.variables import GLOBAL
from kova.volume import File, FileType

EMPTY_STORE = Path("/usr/share/OVMF/OVMF_VARS_4M.fd").read_bytes()


def test_drive_gives_back_its_files(tmp_path):
    (tmp_path / "folder/EFI/Long folder name").mkdir(parents=True)
    (tmp_path / "folder/EFI/Long folder name/größe in bytes.bin").write_bytes(bytes(range(256)) * 300)
    drive = Drive.create(tmp_path / "disk.img", tmp_path / "folder")
    drive.write({"EFI/note.txt": b"a\r\nb\n"})
    assert drive.files() == ["EFI/Long folder name/größe in bytes.bin", "EFI/note.txt"]
    assert [drive.read(path) for path in drive.files()] == [bytes(range(256)) * 300, b"a\r\nb\n"]
    assert Drive.create(tmp_path / "empty.img").files() == []
    with pytest.raises(OSError, match="not found"):
        drive.read("missing")


def test_flash_keeps_an_update_until_the_next_build_and_variables_for_ever(tmp_path):
    built, state = tmp_path / "built.fd", tmp_path / "flash.fd"
    update = [File(flash.SETUP_DRIVER, FileType.FREEFORM)]
    built.write_bytes(flash.pack([]) + EMPTY_STORE)
    chip = FlashChip(state, built)
    chip.set_variable("Odd", b"abc")
    chip.set_numbers("BootOrder", 7, 0x1001)
    chip.set_files(update)
    assert FlashChip(state, built).files() == update

    built.write_bytes(flash.pack(update * 2) + EMPTY_STORE)
    chip = FlashChip(state, built)
    assert (chip.files(), chip.variable("Odd"), chip.numbers("BootOrder")) == (update * 2, b"abc", [7, 0x1001])


def test_wasted_store_keeps_its_variables_until_a_write_clears_the_waste(tmp_path):
    built = tmp_path / "built.fd"
    built.write_bytes(flash.pack([]) + EMPTY_STORE)
    chip = FlashChip(tmp_path / "flash.fd", built)
    chip.set_variable("Odd", b"abc")
    chip.waste(5000)
    used, size = chip.store_usage()
    assert chip.variable("Odd") == b"abc" and 5000 - 4 < size - used <= 5000
    chip.set_variable("Even", b"x")
    assert chip.variables().keys() == {("Odd", UUID(GLOBAL)), ("Even", UUID(GLOBAL))}
    assert chip.store_usage()[0] < 200


def test_a_record_caught_half_written_ends_the_store_where_it_starts(tmp_path):
    """As the flash reads while the firmware writes a header, or after the power failed then: sizes still erased."""
    built = tmp_path / "built.fd"
    built.write_bytes(flash.pack([]) + EMPTY_STORE)
    chip = FlashChip(tmp_path / "flash.fd", built)
    chip.set_variable("Odd", b"abc")
    used = chip.store_usage()[0]
    chip.write(variables._STORE_AT + variables._STORE_HEADER.size + used, b"\xaa\x55" + b"\xff" * 58)
    assert chip.store_usage()[0] == used and chip.variable("Odd") == b"abc"


def _write(header_state, *record_states):
    header = variables._WRITE_HEADER.pack(header_state, bytes(16), len(record_states), 0)
    return header + b"".join(variables._WRITE_RECORD.pack(state, 0, 0x48, 0x3FFB8, -0x42000) for state in record_states)


@pytest.mark.parametrize(
    "writes, copying",
    [
        ((), False),
        ((_write(0xFC, 0xFF),), False),  # still filling the spare block
        ((_write(0xFC, 0xFD),), True),  # the spare is whole, the store is being rewritten from it
        ((_write(0xFC, 0xF9),), False),  # the store is whole again; only the write's own end is not yet marked
        ((_write(0xF8, 0xF9), _write(0xFC, 0xFD)), True),  # an earlier write ended
        ((_write(0xF8, 0xF9), _write(0xFC)[:4] + b"\xff" * 36), False),  # a header caught half-written
    ],
)
def test_a_store_being_copied_back_from_the_spare_block_is_seen(tmp_path, writes, copying):
    built = tmp_path / "built.fd"
    built.write_bytes(flash.pack([]) + EMPTY_STORE)
    chip = FlashChip(tmp_path / "flash.fd", built)
    assert not chip.copying_spare_back()
    working = EMPTY_STORE.index(variables._WORKING_BLOCK) + variables._WORKING_HEADER_SIZE
    chip.write(flash.VOLUME_SIZE + working, b"".join(writes))
    assert chip.copying_spare_back() == copying
