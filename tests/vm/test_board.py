"""The virtual board itself, and the harness."""

import re

import pytest
from programs import bootable, guest

from kova import flash
from kova.vm.load_options import LoadOption
from kova.vm.machine import MachineError

LEFT_BUTTON, RIGHT_BUTTON, WHEEL_UP, WHEEL_DOWN = 6, 1, 7, 10


def test_console_and_pointer(board):
    board.flash.add_driver(guest("echo_driver"), before_setup=True)
    board.start()
    board.wait_for_log("echo: ready")
    assert re.findall(r"video mode 1024x(\d+)", board.log) == ["768"]
    assert "echo: text 100x31 after a reset" in board.log
    assert board.text().splitlines() == [f"line {number}" for number in range(2, 32)]
    left, top, _, bottom = board.screenshot().getbbox()
    assert ((left - 112) // 8, (top - 89) // 19, (bottom - 89) // 19) == (0, 0, 29)

    board.drag((0, 0), (500, 300), (1023, 767))
    board.click(7, 9, "right")
    board.scroll(2)
    board.scroll(-1)
    board.press("A", "ctrl-F10", "esc")
    board.wait_for_log("echo: key scan 23")
    assert re.findall(r"echo: pointer (\S+) state (\d+)", board.log) == [
        (place, str(state))
        for place, states in [
            ("0,0", [0, LEFT_BUTTON]),
            ("500,300", [LEFT_BUTTON]),
            ("1023,767", [LEFT_BUTTON, 0]),
            ("7,9", [0, RIGHT_BUTTON, 0, WHEEL_DOWN, 0, WHEEL_DOWN, 0, WHEEL_UP, 0]),
        ]
        for state in states
    ]
    assert re.findall("echo: key (.*)", board.log)[:2] == [
        "scan 0 character 65 shift 80000000 position 32",
        "scan 20 character 0 shift 80000008 position 99",
    ]


def test_boot_options_follow_the_drives(board):
    def descriptions_after_a_boot():
        board.start()
        board.wait_for_log("starting the volume's drivers")
        board.stop()
        return [option.description for option in board.flash.boot_options().values()]

    system = board.add_sata_drive({"EFI/debian/grubx64.efi": guest("loader")})
    board.add_sata_drive(bootable(), port=3)
    board.add_usb_drive(bootable())
    board.flash.add_boot_option(0, LoadOption("debian", system.device_path("EFI/debian/grubx64.efi")))
    assert descriptions_after_a_boot() == ["debian", "USB: QEMU HARDDISK", "SATA 4: QEMU HARDDISK"]
    assert board.flash.numbers("Timeout") == [3]
    assert board.flash.variable("PlatformLang") == b"en-US\0"

    board.flash.set_numbers("BootOrder", 2, 1, 0)
    board.usb.clear()
    board.sata = {3: board.sata[3]}
    board.add_sata_drive(bootable(), port=1)
    assert descriptions_after_a_boot() == ["SATA 4: QEMU HARDDISK", "debian", "SATA 2: QEMU HARDDISK"]
    assert board.flash.variable("Boot0001") is None


@pytest.mark.parametrize(
    "offset, message",
    [(40, "volume is damaged"), (2000, "volume is damaged"), (None, "setup driver is missing")],
    ids=["header", "file", "empty"],
)
def test_unusable_volume_says_so(board, offset, message):
    if offset:
        board.flash.write(offset, bytes([board.flash.path.read_bytes()[offset] ^ 1]))
    else:
        board.flash.set_files([file for file in board.flash.files() if file.guid != flash.SETUP_DRIVER])
    board.start()
    board.wait_for_log(f"halted: .*{message}")
    assert message in board.text()
    assert board.screenshot().getbbox()


def test_cpu_exception_names_the_function(board):
    board.flash.add_driver(guest("crashing_driver"), before_setup=True)
    board.start()
    with pytest.raises(
        MachineError, match=r"(?s)Invalid Opcode.* in StepOnTheRake\(\) at crashing_driver.cpp:3.*GuestMain"
    ):
        board.wait_for_log("a line that never comes")
    board.stop()
