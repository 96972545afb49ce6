"""A drive from which Debian's systemd-boot starts Debian's kernel, with a busybox shell on the serial port.

The packages are unpacked into build/debian, not installed: this machine must not get a new kernel or boot loader.
"""

import fcntl
import itertools
import os
import re
import shutil
import stat
import subprocess

from programs import DEFAULT_LOADER

from kova.vm.machine import BUILD

_ROOT = BUILD / "debian"
_KERNEL_FILES = ["./boot/vmlinuz-*", "*/kernel/lib/*", "*/kernel/crypto/*", "*/kernel/block/*"]
_KERNEL_FILES += ["*/fs/efivarfs/*", "*/drivers/ata/*", "*/drivers/scsi/s[cd]*"]
_MODULES = ["efivarfs", "crct10dif_generic", "crc64_rocksoft_generic", "ahci", "sd_mod"]

_INIT = """#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
for module in {modules}; do insmod /$module.ko; done
mount -t efivarfs efivars /sys/firmware/efi/efivars
stty -echo
echo shell ready
PS1= exec sh
"""


def _run(*command, **options):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True, **options).stdout


def _download(folder):
    kernel = re.search(r"Depends: (\S+)", _run("apt-cache", "depends", "linux-image-amd64"))
    _run(
        "apt-get",
        "-qq",
        "-oAPT::Sandbox::User=root",
        "download",
        kernel[1] if kernel else "linux-image-amd64",
        "systemd-boot-efi",
        "busybox-static",
        cwd=folder,
    )


def _unpack(folder):
    folder.mkdir()
    try:
        _download(folder)
    except subprocess.CalledProcessError:  # the package lists are missing or out of date
        _run(*(["sudo"] if os.geteuid() else []), "apt-get", "-qq", "update")
        _download(folder)
    for package in folder.glob("*.deb"):
        wanted = _KERNEL_FILES if package.name.startswith("linux-image") else []
        with subprocess.Popen(["dpkg-deb", "--fsys-tarfile", package], stdout=subprocess.PIPE) as archive:
            _run("tar", "-x", "--wildcards", *wanted, stdin=archive.stdout, cwd=folder)
        package.unlink()


def _debian_file(pattern):
    """Tests that run side by side fetch the packages once between them."""
    with open(BUILD / "debian.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not _ROOT.exists():
            partial = _ROOT.with_suffix(".partial")
            shutil.rmtree(partial, ignore_errors=True)
            _unpack(partial)
            partial.rename(_ROOT)
    return next(_ROOT.rglob(pattern))


def _modules(names, found):
    """Adds {name: image} to `found`, each after those it needs."""
    for name in names:
        if name not in found:
            image = _debian_file(re.sub("[-_]", "[-_]", name) + ".ko").read_bytes()
            _modules(filter(None, re.search(rb"\0depends=(.*?)\0", image)[1].decode().split(",")), found)
            found[name] = image
    return found


def _cpio(entries):
    archive = b""
    for number, (name, mode, data) in enumerate([*entries, ("TRAILER!!!", 0, b"")], 1):
        fields = number, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0
        for piece in ("070701" + "".join(f"{field:08X}" for field in fields) + name + "\0").encode(), data:
            archive += piece + bytes(-len(piece) % 4)
    return archive


def _initramfs():
    modules = _modules(_MODULES, {})
    files = {f"{name}.ko": image for name, image in modules.items()}
    files["init"] = _INIT.format(modules=" ".join(modules)).encode()
    files["bin/busybox"] = _debian_file("bin/busybox").read_bytes()
    folders = [(name, stat.S_IFDIR | 0o755, b"") for name in ("bin", "dev", "proc", "sys")]
    return _cpio(folders + [(name, stat.S_IFREG | 0o755, data) for name, data in files.items()])


def drive():
    """The content, for add_sata_drive."""
    return {
        DEFAULT_LOADER: _debian_file("systemd-bootx64.efi"),
        "loader/entries/debian.conf": b"linux /vmlinuz\ninitrd /initrd\noptions console=ttyS0 quiet cryptomgr.notests\n",
        "vmlinuz": _debian_file("vmlinuz-*"),
        "initrd": _initramfs(),
    }


class Shell:
    """Waits until Linux is up."""

    def __init__(self, board):
        self._board = board
        self._numbers = itertools.count()
        board.wait_for_serial("^shell ready", timeout=3 * board.timeout)

    def run(self, command):
        """What the command prints."""
        number = next(self._numbers)
        self._board.write_serial(f"echo begin-{number}; {command}; echo; echo end-{number}\n")
        return self._board.wait_for_serial(rf"(?s)begin-{number}\n(.*)^end-{number}$")[1].strip()
