"""A QEMU process, driven through its machine protocol."""

import ctypes
import json
import signal
import subprocess

PROGRAM = "qemu-system-x86_64"

_PR_SET_PDEATHSIG = 1


class QemuError(Exception):
    pass


def can_open_window():
    return "gtk" in subprocess.run([PROGRAM, "-display", "help"], capture_output=True, text=True).stdout.split()


class Qemu:
    """The process ends with the one that started it, however that one ends."""

    def __init__(self, arguments, folder, launcher=()):
        self._errors = folder / "qemu.log"
        prctl = ctypes.CDLL(None).prctl
        with open(self._errors, "w") as errors:
            self._process = subprocess.Popen(
                [*launcher, PROGRAM, *arguments, "-qmp", "stdio"],
                stdin=subprocess.PIPE,
                stdout=subprocess.PIPE,
                stderr=errors,
                bufsize=0,
                start_new_session=True,  # Ctrl+C is meant for us, or for gdb
                preexec_fn=lambda: prctl(_PR_SET_PDEATHSIG, signal.SIGKILL),
            )
        self._receive()
        self.command("qmp_capabilities")

    @property
    def running(self):
        return self._process.poll() is None

    def command(self, name, /, **arguments):
        try:
            self._process.stdin.write(json.dumps({"execute": name, "arguments": arguments}).encode() + b"\n")
        except BrokenPipeError:
            raise self.ended() from None
        while "event" in (reply := self._receive()):
            pass
        if "error" in reply:
            raise QemuError(f"{name}: {reply['error']['desc']}")
        return reply["return"]

    def ended(self):
        return QemuError(f"QEMU has ended with status {self._process.wait()}. {self._errors.read_text()}".strip())

    def close(self, at_once=False):
        """`at_once` kills it where it stands, as a power cut would; else QEMU still writes out its drives."""
        if at_once:
            self._process.kill()
        else:
            self._process.terminate()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._process.stdin.close()
        self._process.stdout.close()

    def _receive(self):
        line = self._process.stdout.readline()
        if not line:
            raise self.ended()
        return json.loads(line)
