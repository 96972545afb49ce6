"""Gives each test a board of its own, switched off. A test that fails shows the log and keeps the screen."""

import re
import shutil

import pytest

from kova.vm.machine import BUILD, Machine
from kova.vm.qemu import QemuError

_LOG_LINES_SHOWN = 40
_FAILED = pytest.StashKey()


@pytest.fixture
def board(request):
    folder = BUILD / "vm-tests" / re.sub(r"[^\w.-]+", "_", f"{request.path.stem}.{request.node.name}")
    shutil.rmtree(folder, ignore_errors=True)
    machine = Machine(folder)
    yield machine
    failed = _FAILED in request.node.stash
    try:
        if machine.qemu and not failed:
            machine.check()  # for a crash after the last wait
    finally:
        machine.stop()
    if not failed:
        shutil.rmtree(folder)


def _screen(machine):
    try:
        machine.screenshot(machine.folder / "screen.png")
        return f"{machine.folder}/screen.png\n{machine.text()}"
    except QemuError as error:
        return str(error)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item):
    report = (yield).get_result()
    machine = item.funcargs.get("board")
    if not (machine and report.when == "call" and report.failed):
        return
    item.stash[_FAILED] = True
    for title, text in ("log", machine.log), ("serial port", machine.serial):
        if text:
            report.sections.append((f"end of the board's {title}", "\n".join(text.splitlines()[-_LOG_LINES_SHOWN:])))
    if machine.qemu:
        report.sections.append(("screen", _screen(machine)))
