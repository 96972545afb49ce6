"""The programs built from guests/, for a test to put on a drive or into the volume."""

from kova.vm.machine import BUILD

DEFAULT_LOADER = "EFI/BOOT/BOOTX64.EFI"


def guest(name):
    return BUILD / "guests" / f"{name}.efi"


def bootable():
    """The content of a drive that starts guests/loader.cpp."""
    return {DEFAULT_LOADER: guest("loader")}
