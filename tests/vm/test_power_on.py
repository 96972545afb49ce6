"""From power-on to a loader, and on into Linux."""

import re
import time
from pathlib import Path

import linux
import pytest
from programs import bootable

from kova import flash
from kova.vm.load_options import LoadOption, utf16
from kova.vm.variables import GLOBAL
from kova.volume import SectionType


def test_driver_starts_from_flash_with_its_own_section_and_strings(board):
    board.switches["boot-flow"] = 5  # boots nothing, and says so
    board.flash.set_numbers("Timeout", 0)
    board.start()
    board.wait_for_text("No option to boot to.")

    board.stop()
    files = board.flash.files()
    driver = next(file for file in files if file.guid == flash.SETUP_DRIVER)
    driver.sections = [section for section in driver.sections if section.type != SectionType.SUBTYPE_GUID]
    board.flash.set_files(files)
    board.start()
    board.wait_for_log("halted: The setup driver is missing or did not start")


@pytest.mark.parametrize("bus, node", [("sata", "Sata"), ("usb", "USB")])
def test_fresh_board_starts_the_default_loader(board, bus, node):
    board.add_sata_drive({"readme.txt": b"nothing to boot"})
    getattr(board, f"add_{bus}_drive")(bootable())
    board.start()
    board.wait_for_signal("before-key-wait")
    board.wait_for_log(rf"loader: file=\\EFI\\BOOT\\BOOTX64.EFI device=\S*/{node}\(\S* BootCurrent=0000")


def test_the_documented_qemu_line_boots_the_two_files(board):
    readme = (Path(__file__).parents[2] / "virtual-board/README.md").read_text()
    line = re.search(r"^qemu-system-x86_64 (.*?)```", readme, re.M | re.S)[1].replace("\\\n", "")
    files = {"code.fd": board.code, "flash.fd": board.flash.path, "debug.log": board.folder / "debug.log"}
    arguments = [re.sub("|".join(files), lambda name: str(files[name[0]]), word) for word in line.split()]
    disk = f"if=virtio,format=raw,file={board.add_sata_drive(bootable()).image}"
    board.command_line = lambda: [*arguments, "-drive", disk, *board.display]
    board.start()
    board.wait_for_signal("before-key-wait")
    board.wait_for_log("^loader:")


def test_reset_starts_the_same_option_again(board):
    board.flash.set_numbers("Timeout", 0)
    board.flash.add_boot_option(
        5, LoadOption("waits", board.add_sata_drive(bootable()).device_path(), optional_data=utf16("stay"))
    )
    board.start()
    board.wait_for_log("loader: .* BootCurrent=0005 .* options=stay")
    board.reset()
    board.wait_for_log("loader: .* BootCurrent=0005")
    assert board.log.count("boot option 0000 added") == 1


def test_fast_boot_is_followed_by_a_full_one_when_the_loader_returns(board):
    board.switches["boot-flow"] = 7
    board.flash.set_numbers("Timeout", 0)
    board.add_sata_drive(bootable())
    board.start()
    for line in "fast boot of Boot0000", "loader:", "POST returned", "entering POST", "loader:":
        board.wait_for_log(line)
    assert board.log.count("fast boot of") == 1


def test_linux_finds_the_platform_it_expects(board):
    board.flash.set_numbers("Timeout", 0)
    board.add_sata_drive(linux.drive())
    board.start()
    shell = linux.Shell(board)
    assert {"FACP", "APIC", "MCFG", "BGRT"} <= set(shell.run("ls -1 /sys/firmware/acpi/tables | cat").split())
    assert shell.run("head -c2 /sys/firmware/acpi/bgrt/image") == "BM"
    assert shell.run("dmesg | grep 'efi: EFI v'").endswith("by KOVA")
    assert shell.run("cat /sys/class/dmi/id/sys_vendor") == "QEMU"
    assert shell.run("od -An -tu1 -j60 -N1 /sys/bus/pci/devices/0000:00:1f.2/config") == "10"
    assert shell.run("until [ -b /dev/sda1 ]; do sleep 0.1; done; cat /sys/block/sda/device/model") == "QEMU HARDDISK"

    variables = "/sys/firmware/efi/efivars"
    assert shell.run(f"od -An -tx2 {variables}/BootCurrent-{GLOBAL.lower()}") == "0006 0000 0000"  # attributes first
    shell.run(rf"printf '\7\0\0\0\5\0' > /next; cat /next > {variables}/BootNext-{GLOBAL.lower()}")
    board.write_serial("poweroff -f\n")
    board.wait_for_power_off()
    assert board.flash.numbers("BootNext") == [5]


POWER_ON_STEPS = [
    "entry",
    "strings registered",
    "setup data indexed",
    "variable cache loaded",
    "protocols installed",
    "consoles ready",
    "POST screen drawn",
    "handshake",
    "boot options enumerated",
    "loader started",
]
SETUP_ENTRY_STEPS = [
    "setup key",
    "graphics mode set",
    "fonts loaded",
    "forms parsed",
    "cache reloaded",
    "board information",
    "simple mode built",
    "advanced mode built",
    "first frame shown",
    "screen settled",
]


def test_the_timeline_marks_each_step_of_the_road_in_order_by_a_true_clock(board):
    def expect_steps(steps):
        times = [int(board.wait_for_log(rf"^timeline (\d+) us {step}$")[1]) / 1e6 for step in steps]
        assert times == sorted(times)
        return dict(zip(steps, times))

    board.switches["timeline"] = "on"
    board.flash.set_numbers("Timeout", 0)
    board.add_sata_drive(bootable())
    board.start()
    expect_steps(POWER_ON_STEPS)

    board.stop()
    board.flash.set_numbers("Timeout", 30)
    started = time.monotonic()
    board.start()
    enumerated = expect_steps(["boot options enumerated"])["boot options enumerated"]
    board.wait_for_signal("before-key-wait")
    pause = 1
    time.sleep(pause)  # a span of known length, to hold the board's clock against
    board.press("delete")
    marked = expect_steps(SETUP_ENTRY_STEPS)
    # The boot options are enumerated before the wait for a key begins, and the key comes a pause after it has;
    # the machine's reset comes after its start.
    assert marked["setup key"] - enumerated >= pause
    assert marked["screen settled"] <= time.monotonic() - started
