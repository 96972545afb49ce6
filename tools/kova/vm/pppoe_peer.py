"""An access concentrator for a board: Debian's pppoe-server and pppd, with a resolver and a web server behind them,
in a small virtual machine of their own (Debian's kernel, a busybox initramfs put together from the installed
packages).

Both machines run in a network namespace that has nothing but its loopback, and meet on a QEMU socket network on it,
so no packet leaves. The concentrator is 10.0.2.2 itself, the resolver and the web server at once, as on the board's
user network. It hands out addresses from 10.0.2.15 on, each to one of the sessions that it holds: each PADR opens
one, and a session that a board cut off without ending it keeps its address, so a later session may get another.
"""

import glob
import itertools
import os
import re
import shutil
import stat
import subprocess
import time
from pathlib import Path

from kova.vm.servers import GUEST_SIDE, busybox_arguments, dnsmasq_arguments, nginx_config, served_requests

BOARD_SIDE = "10.0.2.15"  # the first address of the pool
# Each card has an address of its own, so that a frame with the two swapped is told apart.
BOARD_MAC = "52:54:00:4b:00:01"
PEER_MAC = "52:54:00:4b:00:02"
SERVICE = "BIOS"  # the only service that the board asks for
_PORT = 5555  # on the namespace's own loopback
_START_TIME = 180
_names = itertools.count()

_PROGRAMS = [
    "/bin/busybox",
    "/usr/sbin/pppoe-server",
    "/usr/sbin/pppoe",
    "/usr/sbin/pppd",
    "/usr/sbin/dnsmasq",
    "/usr/sbin/nginx",
]
_MODULES = ["virtio_pci", "virtio_net", "ppp_async"]
_INIT = """#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin:/usr/sbin
mkdir -p /proc /sys /dev
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /run /var/run /var/log /tmp
mount -t devpts devpts /dev/pts
for module in $(cat /etc/modules-order); do insmod "/$module" || echo "peer: $module did not load"; done
ip link set lo up
ip link set eth0 up
syslogd -O /dev/console
{dnsmasq} &
{web_server} &
pppoe-server -I eth0 -S {service} -C KOVA-TEST -L {local} -R {remote} -N 4 -O /etc/ppp/pppoe-server-options
echo "peer: ready"
# The test's commands, one a line, on the second serial port.
while read -r command < /dev/ttyS1; do
  case "$command" in
    hangup) echo "peer: hanging up"; killall -TERM pppd ;;
  esac
done
while true; do sleep 3600; done
"""


def _kernel():
    kernels = sorted(glob.glob("/boot/vmlinuz-*-amd64"))
    if not kernels:
        raise RuntimeError("no Debian kernel: install linux-image-amd64")
    return Path(kernels[-1])


def _libraries(program):
    listed = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return re.findall(r"(/\S+) \(0x", listed)


def _modules(release):
    """The kernel modules, each after the ones it needs, as paths below /."""
    root = Path("/lib/modules") / release
    needs = {}
    for line in (root / "modules.dep").read_text().splitlines():
        module, _, dependencies = line.partition(":")
        needs[Path(module).name.split(".ko")[0].replace("-", "_")] = (module, dependencies.split())
    by_path = {path: deps for path, deps in needs.values()}
    order = []

    def add(path):
        for dependency in by_path.get(path, []):
            add(dependency)
        if path not in order:
            order.append(path)

    for name in _MODULES:
        add(needs[name][0])
    return [str(root / path) for path in order]


class _Archive:
    """A newc cpio archive, which the kernel unpacks as its first file system."""

    def __init__(self):
        self.data = bytearray()
        self._inode = itertools.count(1)
        self._folders = set()

    def _entry(self, name, mode, content=b"", link=None):
        body = link.encode() if link else content
        fields = [next(self._inode), mode, 0, 0, 1, 0, len(body), 0, 0, 0, 0, len(name) + 1, 0]
        self.data += b"070701" + b"".join(b"%08X" % field for field in fields)
        self.data += name.encode() + b"\0"
        self.data += bytes(-len(self.data) % 4) + body + bytes(-len(body) % 4)

    def folder(self, name):
        parts = Path(name.strip("/")).parts
        for end in range(1, len(parts) + 1):
            folder = "/".join(parts[:end])
            if folder not in self._folders:
                self._folders.add(folder)
                self._entry(folder, stat.S_IFDIR | 0o755)

    def file(self, name, content, mode=0o644):
        name = name.lstrip("/")
        if "/" in name:
            self.folder(str(Path(name).parent))
        self._entry(name, stat.S_IFREG | mode, content)

    def copy(self, path, name=None):
        """A file of this machine; symbolic links are followed to their content."""
        self.file(name or path, Path(path).read_bytes(), os.stat(path).st_mode & 0o777)

    def close(self):
        self._entry("TRAILER!!!", 0)
        return bytes(self.data)


class PppoePeer:
    """`files` maps paths on the web server to their bytes, `hosts` the names that resolve to it. `secrets` are the
    accounts as (name, password); `auth` is "pap" or "chap". Without `resolvers` pppd offers no DNS servers. With
    `serve=False` the namespace has no concentrator at all, and the board's card sends into the void. With `idle`,
    pppd ends a session that carried nothing for that many seconds: its LCP Terminate-Request, then the PADT. The web
    server is nginx, or with `web="busybox"` busybox's httpd, which ends every connection after its reply."""

    def __init__(
        self,
        folder,
        files,
        hosts=("update.kova.test",),
        secrets=(),
        auth="pap",
        resolvers=True,
        serve=True,
        idle=None,
        web="nginx",
    ):
        self.folder = Path(folder).resolve()
        self.namespace = f"kova-ppp-{os.getpid()}-{next(_names)}"
        self.files, self.hosts, self.secrets, self.auth, self.serve = files, hosts, secrets, auth, serve
        self.resolvers = resolvers
        self.idle = idle  # seconds without traffic after which pppd ends the session itself
        self.web = web
        self._machine = None

    @property
    def launcher(self):
        """What the board's QEMU is run through, so that it runs inside."""
        return ["ip", "netns", "exec", self.namespace]

    def network(self, capture=None):
        """The board's virtio card, on the concentrator's socket network; with `capture`, every frame that passes it
        is written there as pcap."""
        side = f"connect=127.0.0.1:{_PORT}" if self.serve else f"listen=127.0.0.1:{_PORT}"
        dump = ["-object", f"filter-dump,id=dump0,netdev=net0,file={capture}"] if capture else []
        return [
            "-netdev",
            f"socket,id=net0,{side}",
            *dump,
            "-device",
            f"virtio-net-pci,netdev=net0,mac={BOARD_MAC},romfile=",
        ]

    def hang_up(self):
        """Ends the board's session from the concentrator's side at once: pppd goes, and with it the relay that would
        carry its Terminate-Request, so the board hears only pppoe-server's PADT."""
        with open(self.folder / "peer.control.in", "w") as control:
            control.write("hangup\n")

    def __enter__(self):
        subprocess.run(["ip", "netns", "add", self.namespace], check=True)
        try:
            subprocess.run([*self.launcher, "ip", "link", "set", "lo", "up"], check=True)
            if self.serve:
                self._start_machine()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        if self._machine:
            self._machine.terminate()
            self._machine.wait()
        subprocess.run(["ip", "netns", "delete", self.namespace], check=False)

    def log(self):
        """What the concentrator's machine printed: its kernel, pppd, the resolver's queries and the web requests."""
        path = self.folder / "peer.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def board_address(self):
        """The address that pppd gave the board in the last session that came up, or None."""
        given = re.findall(r"remote IP address (\S+)", self.log())
        return given[-1] if given else None

    def requests(self):
        """The web server's answers so far, as (path, status code)."""
        return served_requests(self.log(), self.web)

    def _start_machine(self):
        kernel = _kernel()
        initramfs = self.folder / "peer.cpio"
        initramfs.write_bytes(self._initramfs(kernel.name.removeprefix("vmlinuz-")))
        (self.folder / "peer.log").unlink(missing_ok=True)
        for end in ("peer.control.in", "peer.control.out"):
            (self.folder / end).unlink(missing_ok=True)
            os.mkfifo(self.folder / end)
        command = [
            "qemu-system-x86_64", "-machine", "q35", "-cpu", "max", "-m", "256", "-display", "none", "-no-reboot",
            "-kernel", str(kernel), "-initrd", str(initramfs),
            "-append", "console=ttyS0 panic=-1 quiet",
            "-serial", f"file:{self.folder / 'peer.log'}", "-serial", f"pipe:{self.folder / 'peer.control'}",
            "-monitor", "none",
            "-netdev", f"socket,id=net0,listen=127.0.0.1:{_PORT}",
            "-device", f"virtio-net-pci,netdev=net0,mac={PEER_MAC},romfile=",
        ]  # fmt: skip
        with open(self.folder / "peer.err", "w") as errors:
            self._machine = subprocess.Popen([*self.launcher, *command], stdin=subprocess.DEVNULL, stderr=errors)
        deadline = time.monotonic() + _START_TIME
        while "peer: ready" not in self.log():
            if self._machine.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"the concentrator did not start:\n{self.log()[-3000:]}")
            time.sleep(0.5)

    def _initramfs(self, release):
        archive = _Archive()
        libraries = set()
        for program in _PROGRAMS:
            archive.copy(program)
            libraries.update(_libraries(program))
        for library in sorted(libraries):
            archive.copy(library)
        modules = _modules(release)
        for module in modules:
            archive.copy(module)
        archive.file("etc/modules-order", "\n".join(m.lstrip("/") for m in modules).encode())
        archive.file("etc/passwd", b"root:x:0:0:root:/:/bin/sh\nnobody:x:65534:65534:nobody:/:/bin/false\n")
        archive.file("etc/group", b"root:x:0:\nnogroup:x:65534:\n")
        archive.file("etc/ppp/options", b"")
        options = [f"require-{self.auth}", "nodefaultroute", "noipdefault", "nodeflate", "nobsdcomp", "novj", "noccp",
                   "lcp-echo-interval 0", "debug", "logfile /dev/console"]  # fmt: skip
        if self.resolvers:
            options.append(f"ms-dns {GUEST_SIDE}")
        if self.idle:
            options.append(f"idle {self.idle}")
        archive.file("etc/ppp/pppoe-server-options", "\n".join(options).encode() + b"\n")
        accounts = "".join(f'"{name}" * "{password}" *\n' for name, password in self.secrets).encode()
        archive.file("etc/ppp/pap-secrets", accounts, 0o600)
        archive.file("etc/ppp/chap-secrets", accounts, 0o600)
        for path, content in self.files.items():
            archive.file(f"srv/www/{path.lstrip('/')}", content)
        archive.folder("srv/www")
        archive.file("srv/nginx.conf", nginx_config("/srv", "80", logs="/dev/console", user="root").encode())
        resolver = dnsmasq_arguments(self.hosts, "/dev/console", None)
        nginx = "nginx -c /srv/nginx.conf -p /srv -e /dev/console"
        web_server = (
            " ".join(busybox_arguments("/srv/www", "80")) + " 2>/dev/console" if self.web == "busybox" else nginx
        )
        init = _INIT.format(
            dnsmasq=" ".join(resolver), web_server=web_server, service=SERVICE, local=GUEST_SIDE, remote=BOARD_SIDE
        )  # fmt: skip
        archive.file("init", init.encode(), 0o755)
        return archive.close()


def pppoe_available():
    """Whether this machine has what the concentrator's machine is made of."""
    return bool(glob.glob("/boot/vmlinuz-*-amd64")) and all(shutil.which(p) or Path(p).exists() for p in _PROGRAMS)
