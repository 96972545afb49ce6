"""Writes code.fd: the installed OVMF with the virtual board's boot manager in place of its own.

OVMF keeps all its drivers in one LZMA stream, which an emulated processor is slow to unpack. Only what must run before
the boot manager is loaded stays there. The rest moves, uncompressed, into a volume at the start of the chip, which the
boot manager hands to the dispatcher:

    | driver volume | main volume (LZMA: PEI, DXE core, boot manager) | reset vector volume, untouched |
"""

import argparse
from pathlib import Path
from uuid import UUID

from kova import tool, volume
from kova.volume import File, FileType, Section, SectionType, VolumeError

CODE_SIZE = 0x37C000  # virtual-board/flash_layout.h has the same figure

_BOOT_MANAGER = UUID("2f6c0b5e-7d1a-4c83-9b47-e1a05d38c6f2")
_FIRST_TO_RUN = UUID("fc510ee7-ffdc-11d4-bd41-0080c73c8881")  # the "a priori" file: a list of drivers
_SHELL = UUID("c57ad6b7-0515-40a8-9d21-551652854e37")  # the name under which setup looks for a shell

# The board does their work itself. An OVMF without one of them is not the one we know.
_REPLACED = {"BdsDxe", "UiApp", "ConPlatformDxe"}
# The board has no serial console, one logo, and boots from drives only.
_UNUSED = {
    *("TerminalDxe", "LogoDxe", "BootGraphicsResourceTableDxe", "QemuKernelLoaderFsDxe"),
    *("UefiPxeBcDxe", "Mtftp4Dxe", "tftpDynamicCommand", "HttpBootDxe", "HttpDxe", "HttpUtilitiesDxe"),
    *("httpDynamicCommand", "DnsDxe", "TlsDxe", "TlsAuthConfigDxe", "Ip6Dxe", "Udp6Dxe", "Dhcp6Dxe", "Mtftp6Dxe"),
    # Nor has it a TPM, and waiting for one to answer takes half of OVMF's start-up time.
    *("Tcg2ConfigPei", "TcgPei", "Tcg2Pei", "Tcg2PlatformPei", "TcgDxe", "Tcg2Dxe", "Tcg2PlatformDxe", "Tcg2ConfigDxe"),
}


def unpack(code):
    """The file that holds everything compressed, and the sections in it. The last of them is the DXE volume."""
    if len(code) != CODE_SIZE:
        raise VolumeError(f"it has {len(code)} bytes, not {CODE_SIZE}")
    files = volume.parse_volume(code)
    if len(files) != 1 or len(files[0].sections) != 1:
        raise VolumeError("its first volume does not hold exactly one compressed file")
    sections = volume.expand_section(files[0].sections[0])
    images = [section for section in sections if section.type == SectionType.VOLUME_IMAGE]
    if len(images) != 2 or sections[-1] is not images[1]:
        raise VolumeError("its compressed file does not hold a PEI and a DXE volume")
    return files[0], sections


def _wanted(files):
    missing = _REPLACED - {file.name for file in files}
    if missing:
        raise VolumeError(f"it has no {', '.join(sorted(missing))}")
    for file in files:
        if file.name == "Shell":
            yield File(_SHELL, file.type, [volume.compressed_section(file.sections)])  # unpacked only when started
        elif file.name not in _REPLACED | _UNUSED:
            yield file


def _split(files):
    """Those that run before the boot manager is loaded, and the others."""
    listed = b"".join(file.section(SectionType.RAW) for file in files if file.guid == _FIRST_TO_RUN)
    first = {_FIRST_TO_RUN} | {UUID(bytes_le=listed[at : at + 16]) for at in range(0, len(listed), 16)}
    early = [file for file in files if file.type == FileType.DXE_CORE or file.guid in first]
    return early, [file for file in files if file not in early]


def patch(code, boot_manager):
    packed, sections = unpack(code)
    room = volume.volume_size(code)
    pei = next(section for section in sections if section.type == SectionType.VOLUME_IMAGE)
    pei.data = volume.delete_files(pei.data, _UNUSED)
    early, late = _split(list(_wanted(volume.parse_volume(sections[-1].data))))
    early.append(volume.driver_file(_BOOT_MANAGER, "VirtualBoard", boot_manager))
    while late:
        dxe = Section(SectionType.VOLUME_IMAGE, volume.pack_volume(early))
        main = volume.pack_volume([File(packed.guid, packed.type, [volume.compressed_section([*sections[:-1], dxe])])])
        if len(main) + volume.packed_size(late) <= room:
            return volume.pack_volume(late, room - len(main)) + main + code[room:]
        largest = max(late, key=lambda file: len(file.section(SectionType.PE32) or b""))
        late.remove(largest)
        early.append(largest)
    raise VolumeError("the boot manager does not fit into it")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ovmf", type=Path, help="OVMF_CODE_4M.fd")
    parser.add_argument("boot_manager", type=Path)
    parser.add_argument("output", type=Path)
    arguments = parser.parse_args()
    try:
        arguments.output.write_bytes(patch(arguments.ovmf.read_bytes(), arguments.boot_manager.read_bytes()))
    except VolumeError as error:
        raise tool.ToolError(f"{arguments.ovmf} is not laid out like the 4 MB OVMF of Debian 12: {error}") from error


if __name__ == "__main__":
    tool.run(main)
