"""Runs the virtual board: in a window where there is a display, else over VNC on this machine.

Steps run in order, and the machine is switched off after the last one:
  log:REGEX  signal:NAME  text:REGEX   wait for it in the log, or on the text console
  key:NAME[,NAME...]  type:TEXT        key:delete  key:down,down,enter  key:ctrl-alt-del
  move:X,Y  click:X,Y  scroll:STEPS    the pointer, in pixels
  screenshot:FILE  print  pause:SECONDS  reset
Arguments after -- go to QEMU.

With --net the board goes online for the internet update, inside a network namespace of its own (which needs root):
  dhcp        QEMU's DHCP, with dnsmasq and nginx on 10.0.2.2
  pppoe-pap   a PPPoE access concentrator (pppoe-server and pppd) that asks for PAP, the same servers behind it
  pppoe-chap  the same, asking for CHAP
Both resolve the update's two hosts, update.kova.test and upload.kova.test, to the web server, which serves the files
of --www.
"""

import argparse
import contextlib
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

from kova.vm import qemu
from kova.vm.drive import Drive
from kova.vm.machine import BUILD, Machine, MachineError
from kova.vm.pppoe_peer import PppoePeer
from kova.vm.servers import UpdateServers

# The internet update's hosts, as the driver's build settings name them: a board asks the second until it has left
# the factory.
UPDATE_HOSTS = ("update.kova.test", "upload.kova.test")


def _numbers(text):
    return map(int, text.split(","))


_STEPS = {
    "log": Machine.wait_for_log,
    "signal": Machine.wait_for_signal,
    "text": Machine.wait_for_text,
    "key": lambda machine, names: machine.press(*names.split(",")),
    "type": Machine.type,
    "move": lambda machine, place: machine.move_pointer(*_numbers(place)),
    "click": lambda machine, place: machine.click(*_numbers(place)),
    "scroll": lambda machine, steps: machine.scroll(int(steps)),
    "screenshot": Machine.screenshot,
    "print": lambda machine, _: print(machine.text()),
    "pause": lambda _, seconds: time.sleep(float(seconds)),
    "reset": lambda machine, _: machine.reset(),
}


def _step(text):
    name, _, argument = text.partition(":")
    if name not in _STEPS:
        raise argparse.ArgumentTypeError(f"there is no step {name!r}")
    return lambda machine: _STEPS[name](machine, argument)


def _parse(words):
    parser = argparse.ArgumentParser("tools/vm", description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    add = parser.add_argument
    add("steps", nargs="*", type=_step, metavar="STEP")
    add("--state", type=Path, default=BUILD / "vm", metavar="FOLDER", help="holds flash, drives and logs (build/vm)")
    add("--fresh", action="store_true", help="forget the stored settings")
    add("--sata", type=Path, action="append", default=[], metavar="PATH", help="a raw disk image, or a folder to copy")
    add("--usb", type=Path, action="append", default=[], metavar="PATH", help="the same, as a USB stick")
    add("--switch", action="append", default=[], metavar="NAME[=VALUE]", help="see virtual-board/README.md")
    add("--monitor", metavar="WIDTHxHEIGHT", help="the monitor's native size")
    add("--net", choices=["dhcp", "pppoe-pap", "pppoe-chap"], help="update servers for the board, see above")
    add("--www", type=Path, metavar="FOLDER", help="what the update web server serves, by path (with --net)")
    add("--login", default="kova:kova", metavar="NAME:PASSWORD", help="the PPPoE account (kova:kova)")
    add("--gdb", nargs="*", metavar="COMMAND", help="stop before the setup driver starts, and run gdb on it")
    ours = words.index("--") if "--" in words else len(words)
    return parser.parse_args(words[:ours], argparse.Namespace(qemu=words[ours + 1 :]))


def _display():
    if (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")) and qemu.can_open_window():
        return ["-display", "gtk", "-name", "KOVA"]
    return ["-display", "vnc=127.0.0.1:0,to=99"]


def _assemble(options):
    if options.fresh:
        (options.state / "flash.fd").unlink(missing_ok=True)
    machine = Machine(options.state)
    for paths, add in (options.sata, machine.add_sata_drive), (options.usb, machine.add_usb_drive):
        for path in paths:
            add(path if path.is_dir() else Drive(path))
    for name, _, value in (switch.partition("=") for switch in options.switch):
        machine.switches[name] = value or "on"
    if options.monitor:
        machine.use_monitor(*options.monitor.split("x"))
    if not options.steps:
        machine.display = _display()
    if options.gdb is not None:
        machine.switches["wait-for-debugger"] = "on"
        machine.arguments += ["-gdb", f"unix:{machine.folder}/gdb.socket,server=on,wait=off"]
    machine.arguments += options.qemu
    return machine


def _update_servers(options, machine):
    """Starts the servers of --net, if any, and puts the board on them."""
    if not options.net:
        return contextlib.nullcontext()
    root = options.www
    files = (
        {f"/{path.relative_to(root)}": path.read_bytes() for path in root.rglob("*") if path.is_file()} if root else {}
    )
    servers_folder = machine.folder / "net"
    servers_folder.mkdir(parents=True, exist_ok=True)
    if options.net == "dhcp":
        servers = UpdateServers(servers_folder, files, UPDATE_HOSTS)
    else:
        name, _, password = options.login.partition(":")
        auth = options.net.removeprefix("pppoe-")
        servers = PppoePeer(servers_folder, files, UPDATE_HOSTS, secrets=[(name, password)], auth=auth)
    machine.launcher = servers.launcher
    machine.network = servers.network()
    print(f"The update servers' logs are in {servers_folder}.", flush=True)
    return servers


def _debug(machine, commands):
    flag = machine.wait_for_log(r"^waiting for a debugger to clear the byte at (\w+)")[1]
    start = [f"add-symbol-file {image.elf} -o {image.base:#x}" for image in machine.images()]
    start += [f"target remote {machine.folder}/gdb.socket", f"set *(char *) {flag} = 0"]
    signal.signal(signal.SIGINT, lambda *_: None)  # Ctrl+C now interrupts the guest
    script = ["set confirm off", "set architecture i386:x86-64", *start, *commands]
    subprocess.run(["gdb", "-quiet", *(word for command in script for word in ("-ex", command))])


def _run(machine, options):
    machine.start()
    if "vnc" in machine.display[1]:
        print(f"The screen is at vnc://127.0.0.1:{machine.qemu.command('query-vnc')['service']}.")
    if options.gdb is not None:
        _debug(machine, options.gdb)
    elif options.steps:
        for step in options.steps:
            step(machine)
    else:
        print(f"The log is {machine.folder}/debug.log. Ctrl+C switches off.", flush=True)
        machine.wait_for_power_off(timeout=float("inf"))


def main():
    options = _parse(sys.argv[1:])
    machine = None
    try:
        machine = _assemble(options)
        with _update_servers(options, machine):
            _run(machine, options)
    except KeyboardInterrupt:
        pass
    except (MachineError, qemu.QemuError, OSError) as error:
        sys.exit(f"tools/vm: {error}")
    finally:
        if machine:
            machine.stop()
