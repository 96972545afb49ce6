"""The virtual machine: its parts, its power, and what can be seen of it and done to it from outside."""

import os
import re
import time
from pathlib import Path

from PIL import Image

from kova.vm import keys, symbols
from kova.vm.drive import Drive
from kova.vm.flash_chip import FlashChip
from kova.vm.qemu import Qemu, QemuError

__tracebackhide__ = True  # pytest then shows the line of the test that waited

BUILD = Path(__file__).resolve().parents[3] / "build"

_SATA_PORTS = 6
_PROCESSOR_SATA = 0x11  # the PCI device on bus 0
_TABLET_RANGE = 0x8000
_POLL_SECONDS = 0.01
_TEXT_SCREEN = re.compile(r"^text screen (\d+)x(\d+) at 0x(\w+)$", re.MULTILINE)


class MachineError(Exception):
    """The guest crashed, or did not do what was waited for."""


class Transcript:
    """A file that the guest appends to. Waiting moves through it, so that waits in a row also check an order."""

    def __init__(self, path):
        self.path = path
        self.position = 0

    def read(self):
        return self.path.read_bytes().decode("latin-1").replace("\r", "") if self.path.exists() else ""

    def clear(self):
        self.path.write_bytes(b"")
        self.position = 0

    def find(self, pattern):
        text = self.read()
        found = re.compile(pattern, re.MULTILINE).search(text, self.position, text.rfind("\n") + 1)
        if found:
            self.position = found.end()
        return found


class Machine:
    """Fit it out, start() it, then act and wait. Everything it keeps is in `folder`.

    Every wait is for a condition. It raises MachineError at once when the guest crashes, and else after `timeout`.
    """

    def __init__(self, folder, firmware=BUILD / "firmware"):
        self.folder = Path(folder).resolve()
        self.folder.mkdir(parents=True, exist_ok=True)
        self.code = firmware / "code.fd"
        self.flash = FlashChip(self.folder / "flash.fd", firmware / "flash.fd")
        self.sata = {}  # port: Drive
        self.processor_sata = {}  # port: Drive, on the SATA controller that the board's processor has
        self.usb = []
        self.switches = {}  # the board's stand-ins, by name: see virtual-board/README.md
        self.switch_files = {}  # switches whose value is a file's bytes, by name
        self.display = ["-display", "none"]
        self.network = ["-nic", "none"]
        self.arguments = []  # further ones for QEMU
        self.launcher = []  # a command that QEMU is run through, such as nsenter
        self.timeout = float(os.environ.get("KOVA_VM_TIMEOUT", 120))
        self.qemu = None
        self._log = Transcript(self.folder / "debug.log")
        self._serial = Transcript(self.folder / "serial.out")

    # Parts

    def add_sata_drive(self, content=None, port=None, **options):
        """`content` is a Drive, or what Drive.create takes."""
        port = min(set(range(_SATA_PORTS)) - set(self.sata)) if port is None else port
        self.sata[port] = self._drive(f"sata{port}", content, options)
        return self.sata[port]

    def add_processor_sata_drive(self, content=None, port=0, **options):
        """On the controller of the processor that the board imitates, which setup shows by its connectors."""
        self.processor_sata[port] = self._drive(f"cpusata{port}", content, options)
        return self.processor_sata[port]

    def add_usb_drive(self, content=None, **options):
        self.usb.append(self._drive(f"usb{len(self.usb)}", content, options))
        return self.usb[-1]

    def use_monitor(self, width, height):
        self.switches["monitor"] = f"{width}x{height}"
        self.arguments += ["-global", "VGA.vgamem_mb=64"]

    def _drive(self, name, content, options):
        return content if isinstance(content, Drive) else Drive.create(self.folder / f"{name}.img", content, **options)

    def command_line(self):
        def escaped(value):
            return str(value).replace(",", ",,")

        line = ["-machine", "q35,max-fw-size=16M", "-m", "512", "-device", "qemu-xhci", "-device", "usb-tablet"]
        line += ["-drive", f"if=pflash,format=raw,readonly=on,file={escaped(self.code)}"]
        line += ["-drive", f"if=pflash,format=raw,file={escaped(self.flash.path)}"]
        line += ["-debugcon", f"file:{self._log.path}", "-global", "isa-debugcon.iobase=0x402"]
        line += ["-serial", f"pipe:{self.folder}/serial", "-nodefaults", "-vga", "std"]
        drives = [(drive, f"ide-hd,bus=ide.{port}") for port, drive in self.sata.items()]
        if self.processor_sata:
            line += ["-device", f"ich9-ahci,id=cpusata,addr={_PROCESSOR_SATA:#x}"]
            drives += [(drive, f"ide-hd,bus=cpusata.{port}") for port, drive in self.processor_sata.items()]
        drives += [(drive, "usb-storage,removable=on") for drive in self.usb]
        for number, (drive, device) in enumerate(drives):
            line += ["-drive", f"if=none,id=drive{number},format=raw,file={escaped(drive.image.resolve())}"]
            line += ["-device", f"{device},drive=drive{number}"]
        for name, value in self.switches.items():
            line += ["-fw_cfg", f"name=opt/kova/{name},string={escaped(value)}"]
        for name, data in self.switch_files.items():
            path = self.folder / f"switch-{name}.bin"
            path.write_bytes(data)
            line += ["-fw_cfg", f"name=opt/kova/{name},file={escaped(path)}"]
        return line + self.display + self.network + self.arguments

    # Power

    def start(self):
        """Powers on, with an empty log. Flash and drives are as the last run left them."""
        self.stop()
        self._log.clear()
        self._serial.clear()
        if not (self.folder / "serial.in").exists():
            os.mkfifo(self.folder / "serial.in")
        self.qemu = Qemu(self.command_line(), self.folder, self.launcher)
        self.flash.in_use = True

    def stop(self, power_cut=False):
        """A power cut kills QEMU at once: what the guest was writing to the flash stays as far as it got."""
        if self.qemu:
            self.qemu.close(at_once=power_cut)
        self.qemu = None
        self.flash.in_use = False

    def reset(self):
        """The reset button. Later waits see only the new boot."""
        self._log.position = len(self.log)
        self.qemu.command("system_reset")
        self.wait_for_boot()

    # Watching

    @property
    def log(self):
        """All that the guest has written to the debug port since start()."""
        return self._log.read()

    @property
    def serial(self):
        return self._serial.read()

    def memory(self, address, size):
        path = self.folder / "memory.bin"
        self.qemu.command("pmemsave", val=address, size=size, filename=str(path))
        return path.read_bytes()

    def screenshot(self, path=None):
        """The screen as a PIL image; also saved if `path` is given."""
        dump = self.folder / "screen.ppm"
        self.qemu.command("screendump", filename=str(dump))
        with Image.open(dump) as file:
            image = file.copy()
        dump.unlink()
        if path:
            image.save(path)
        return image

    def text(self):
        """The text console's rows. What graphics have painted over is still in them."""
        screens = _TEXT_SCREEN.findall(self.log)
        if not screens:
            return ""
        columns, rows, address = int(screens[-1][0]), int(screens[-1][1]), int(screens[-1][2], 16)
        cells = self.memory(address, 2 * columns * rows).decode("utf-16-le", "replace")
        if "\0" in cells:
            return ""  # a reset or an operating system has taken the memory
        return "\n".join(cells[at : at + columns].rstrip() for at in range(0, len(cells), columns)).rstrip()

    def images(self):
        return symbols.loaded_images(self.log, self.code.parents[1])

    def check(self):
        """Raises MachineError if the guest has crashed, and QemuError if QEMU has gone."""
        if not self.qemu.running:
            raise self.qemu.ended()
        if exception := symbols.find_exception(self.serial):
            raise MachineError(symbols.explain(exception, self.memory(exception.stack, 2048), self.images()))

    # Waiting

    def wait_until(self, condition, what="the condition", timeout=None):
        """Returns the first true value of condition()."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while not (result := condition()):
            self.check()
            if time.monotonic() > deadline:
                raise MachineError(f"gave up waiting for {what}")
            time.sleep(_POLL_SECONDS)
        return result

    def wait_for_log(self, pattern, timeout=None):
        """The next match of a regular expression in the log, after the one that was last waited for."""
        return self.wait_until(lambda: self._log.find(pattern), f"{pattern!r} in the log", timeout)

    def wait_for_serial(self, pattern, timeout=None):
        return self.wait_until(lambda: self._serial.find(pattern), f"{pattern!r} on the serial port", timeout)

    def wait_for_boot(self):
        """The next start of the firmware, as after a reset by the guest."""
        self.wait_for_log("board started$")  # the reset may have cut the line before it short

    def wait_for_signal(self, name):
        """By name or GUID: see virtual-board/log/signal_listener.cpp."""
        self.wait_for_log(rf"^signal (\S+ )?{name.lower()}( \S+)?$")

    def wait_for_status_code(self, value):
        self.wait_for_log(rf"^status code \w+ 0x{value:08X}$")

    def wait_for_text(self, pattern, timeout=None):
        return self.wait_until(lambda: re.search(pattern, self.text()), f"{pattern!r} on the text console", timeout)

    def wait_for_screen(self, accept, what="the screen", timeout=None):
        """The first screenshot for which accept(image) is true."""
        return self.wait_until(lambda: image if accept(image := self.screenshot()) else None, what, timeout)

    def wait_for_power_off(self, timeout=None):
        try:
            self.wait_until(lambda: not self.qemu.running, "the power to go off", timeout)
        except QemuError:
            pass  # it went off between two looks
        self.stop()

    # Input. The board logs each key and pointer report as the firmware takes it, and these wait for that, so none
    # overtakes another however slow the guest is. A reader that drops the keys typed ahead, as setup and the firmware's
    # questions do, also takes a key that comes before it has done so, and drops it: there, wait for what a key does
    # before pressing the next. An operating system does not say so: pass wait=False there.

    def press(self, *names, wait=True):
        """Strikes each key in turn: "a", "F10", "delete", "enter", "shift-tab"."""
        for name in names:
            held = [{"type": "qcode", "data": code} for code in keys.codes(name)]
            events = [("key", {"key": key, "down": True}) for key in held]
            events += [("key", {"key": key, "down": False}) for key in reversed(held)]
            self._send(events, "key taken" if wait else None, f"the key {name!r}")

    def type(self, text, wait=True):
        self.press(*text, wait=wait)

    def move_pointer(self, x, y):
        """To a pixel of the screen."""
        axes = zip("xy", (x, y), self.screenshot().size)
        middles = [(axis, (2 * pixel + 1) * _TABLET_RANGE // (2 * size)) for axis, pixel, size in axes]
        self._send([("abs", {"axis": axis, "value": value}) for axis, value in middles], "pointer taken", "a move")

    def set_button(self, down, button="left"):
        self._send([("btn", {"button": button, "down": down})], "pointer taken", f"the {button} button")

    def click(self, x, y, button="left"):
        self.move_pointer(x, y)
        self.set_button(True, button)
        self.set_button(False, button)

    def drag(self, start, *points):
        self.move_pointer(*start)
        self.set_button(True)
        for point in points:
            self.move_pointer(*point)
        self.set_button(False)

    def scroll(self, steps):
        """Down for a positive number."""
        for _ in range(abs(steps)):
            self.set_button(True, "wheel-down" if steps > 0 else "wheel-up")

    def write_serial(self, text):
        (self.folder / "serial.in").write_text(text)

    def _send(self, events, receipt, what):
        before = receipt and self.log.count(receipt)
        self.qemu.command("input-send-event", events=[{"type": kind, "data": data} for kind, data in events])
        if receipt:
            self.wait_until(lambda: self.log.count(receipt) > before, f"the guest to take {what}")
