"""Writes flash.fd: the board's firmware volume, then the variable store."""

import argparse
from pathlib import Path
from uuid import UUID

from kova import tool, volume
from kova.volume import File, FileType, Section, SectionType

VOLUME_SIZE = 12 << 20  # virtual-board/flash_layout.h has the same figure

SETUP_DRIVER = UUID("6b1f4d0a-93c7-4e58-a2d6-0c5e87b3f914")


def _add(file, kind, path):
    data = path.read_bytes()
    if kind == "driver":
        file.type = FileType.DRIVER
        file.sections += volume.driver_file(file.guid, path.stem, data).sections
    elif kind == "application":
        file.type = FileType.APPLICATION
        file.sections += [Section(SectionType.PE32, data), volume.name_section(path.stem)]
    elif kind == "raw":
        file.sections.append(Section(SectionType.RAW, data))
    else:
        file.sections.append(volume.subtype_section(UUID(kind), data))


def collect_files(sections):
    """Groups (file GUID, kind, path) into files. Files and sections keep the order in which they are first named."""
    files = {}
    for name, kind, path in sections:
        guid = UUID(name)
        _add(files.setdefault(guid, File(guid, FileType.FREEFORM)), kind, Path(path))
    return list(files.values())


def pack(files):
    return volume.pack_volume(files, VOLUME_SIZE, checksum=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("variables", type=Path, help="an empty variable store: OVMF_VARS_4M.fd")
    parser.add_argument("output", type=Path)
    parser.add_argument(
        "--section",
        nargs=3,
        action="append",
        default=[],
        metavar=("FILE_GUID", "KIND", "PATH"),
        help="KIND is driver, application, raw, or the GUID of a sub-type section",
    )
    arguments = parser.parse_args()
    arguments.output.write_bytes(pack(collect_files(arguments.section)) + arguments.variables.read_bytes())


if __name__ == "__main__":
    tool.run(main)
