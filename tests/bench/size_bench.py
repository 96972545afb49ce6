"""The driver image, and the part of the board's firmware volume that its files take, in millions of bytes."""

from kova import bench, volume
from kova.vm.machine import BUILD

FIRMWARE = BUILD / "firmware"
MAX_IMAGE = 2
MAX_VOLUME = 8
BYTES_PER_MEGABYTE = 1_000_000


def main():
    bench.report("driver image", (FIRMWARE / "kova-setup.efi").stat().st_size / BYTES_PER_MEGABYTE, "MB", MAX_IMAGE)
    used = volume.packed_size(volume.parse_volume((FIRMWARE / "flash.fd").read_bytes()))
    bench.report("whole volume in use", used / BYTES_PER_MEGABYTE, "MB", MAX_VOLUME)


main()
