"""From a boot option to what it names, on the firmware's own disk, file-system and USB drivers."""

import re
import struct

from programs import bootable, guest

from kova.vm.load_options import END, LoadOption, node, utf16

LEGACY = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"
BOOT_MANAGER = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"
STORED_FOR_BOOT = 3
HARD_DISK, USB = 2, 5
DISABLED = 0xFF00
DO_NOT_BOOT, NO_PRIORITY = 0xFFFC, 0xFFFE
LOAD_ERROR, START_ERROR = 0x03051002, 0x03051003

ANY_USB_DEVICE = node(3, 15, b"\xff" * 7) + END


def sata_path(port):
    root = node(2, 1, struct.pack("<II", 0x0A0341D0, 0))
    return root + node(1, 1, bytes([2, 0x1F])) + node(3, 18, struct.pack("<3H", port, 0xFFFF, 0)) + END


def legacy_group(kind, *entries):
    return struct.pack(f"<IH{len(entries)}H", kind, 2 + 2 * len(entries), *entries)


def test_short_paths_follow_their_drives(board):
    other = board.add_sata_drive({"os.efi": guest("loader"), **bootable()}, port=1)
    system = board.add_sata_drive({"os.efi": guest("loader"), **bootable()}, port=0)
    board.add_usb_drive(bootable())
    for number, (path, wish) in enumerate(
        [
            (system.device_path("os.efi"), "fail"),
            (system.device_path("missing.efi"), "return"),
            (system.device_path(), "return"),
            (ANY_USB_DEVICE, "stay"),
        ]
    ):
        board.flash.add_boot_option(number, LoadOption(wish, path, optional_data=utf16(wish)))
    board.flash.set_numbers("Timeout", 0)

    for port, other_port in (0, 1), (4, 0):
        board.sata = {port: system, other_port: other}
        board.start()
        board.wait_for_status_code(START_ERROR)
        board.wait_for_status_code(LOAD_ERROR)
        board.wait_for_log("options=stay")
        board.stop()
        assert re.findall(r"loader: file=(\S+) device=\S*/(Sata\(\w+|USB)\S* BootCurrent=(\w+)", board.log) == [
            (r"\os.efi", f"Sata(0x{port}", "0000"),
            (r"\EFI\BOOT\BOOTX64.EFI", f"Sata(0x{port}", "0002"),
            (r"\EFI\BOOT\BOOTX64.EFI", "USB", "0003"),
        ]


def test_legacy_bios_gets_the_priorities_of_the_stored_orders(board):
    def next_legacy_boot():
        kind, priorities = board.wait_for_log(r"legacy boot of type (\d+), priorities (.*)").groups()
        table = dict(map(int, pair.split("=")) for pair in priorities.split())
        return int(kind), [table[index] for index in (*disks, stick)]

    for port in range(3):
        board.add_sata_drive(port=port)
    board.add_usb_drive()
    board.switches["legacy-bios"] = "on"
    board.flash.set_numbers("Timeout", 0)

    board.start()
    board.wait_for_signal("before-key-wait")
    *disks, stick = struct.unpack("<6x3H6xH", board.flash.variable("LegacyDevOrder", LEGACY))
    # When a legacy boot comes back, the board tries it again once for each other device of the group.
    assert [next_legacy_boot() for _ in disks] == [(HARD_DISK, [0, 1, 2, 3])] * len(disks)
    assert next_legacy_boot() == (USB, [NO_PRIORITY] * 3 + [0])
    board.stop()

    # The user has put the stick first and the last disk before the second, and has switched the first disk off.
    board.flash.set_numbers("BootOrder", *reversed(board.flash.numbers("BootOrder")))
    order = legacy_group(HARD_DISK, disks[2], disks[1], disks[0] | DISABLED), legacy_group(USB, stick)
    board.flash.set_variable("LegacyDevOrder", b"".join(order), LEGACY)
    board.flash.set_variable("DisabledDevs", sata_path(0), BOOT_MANAGER, STORED_FOR_BOOT)
    board.start()
    assert next_legacy_boot() == (USB, [DO_NOT_BOOT, 2, 1, 0])
    assert [next_legacy_boot() for _ in disks] == [(HARD_DISK, [DO_NOT_BOOT, 1, 0, NO_PRIORITY])] * len(disks)
    assert board.flash.variable("LegacyDevOrder", LEGACY) == b"".join(reversed(order))
