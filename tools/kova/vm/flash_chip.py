"""One machine's writable flash: its firmware volume and its stored variables."""

import hashlib
import shutil
import struct
from uuid import UUID, uuid5

from kova import flash, volume
from kova.vm import variables
from kova.vm.load_options import LoadOption
from kova.vm.variables import GLOBAL, Variable


def _key(name, vendor):
    return name, UUID(str(vendor))


class FlashChip:
    """Can be read at any time, and changed while the machine is off."""

    def __init__(self, path, built):
        self.path = path
        self.in_use = False
        self._follow_build(built)

    def _follow_build(self, built):
        """A new build replaces the volume and keeps the variables. Otherwise what the guest has flashed stays."""
        image = built.read_bytes()
        stamp, digest = self.path.with_suffix(".built"), hashlib.sha1(image).hexdigest()
        if not self.path.exists():
            shutil.copyfile(built, self.path)
        elif not stamp.exists() or stamp.read_text() != digest:
            self.write(0, image[: flash.VOLUME_SIZE])
        stamp.write_text(digest)

    def _require_off(self):
        if self.in_use:
            raise RuntimeError("stop the machine before changing its flash")

    def write(self, offset, data):
        self._require_off()
        with open(self.path, "r+b") as file:
            file.seek(offset)
            file.write(data)

    # The volume

    def files(self):
        return volume.parse_volume(self.path.read_bytes())

    def set_files(self, files):
        self.write(0, flash.pack(files))

    def add_driver(self, image, before_setup=False):
        """Drivers start in the order of the volume, after the board's stand-ins."""
        driver = volume.driver_file(uuid5(flash.SETUP_DRIVER, image.stem), image.stem, image.read_bytes())
        files = self.files()
        files.insert([file.guid for file in files].index(flash.SETUP_DRIVER) if before_setup else len(files), driver)
        self.set_files(files)

    # Variables

    def variables(self):
        return variables.read(self.path)

    def variable(self, name, vendor=GLOBAL):
        """Its bytes, or None."""
        found = self.variables().get(_key(name, vendor))
        return found and found.data

    def set_variable(self, name, data, vendor=GLOBAL, attributes=Variable.attributes):
        """No data deletes it."""
        self._require_off()
        stored = {**self.variables(), _key(name, vendor): Variable(bytes(data or b""), attributes)}
        variables.write(self.path, {key: variable for key, variable in stored.items() if variable.data})

    def store_usage(self):
        """How many bytes the variables take, deleted ones too, and how many the store has."""
        return variables.usage(self.path)

    def copying_spare_back(self):
        """See variables.copying_spare_back."""
        return variables.copying_spare_back(self.path)

    def waste(self, free):
        """Leaves only `free` bytes of the store erased, behind deleted records: see variables.waste."""
        self._require_off()
        variables.waste(self.path, free)

    def numbers(self, name, vendor=GLOBAL):
        """A variable of 16-bit numbers, such as BootOrder, as a list."""
        return list(memoryview(self.variable(name, vendor) or b"").cast("H"))

    def set_numbers(self, name, *numbers, vendor=GLOBAL):
        self.set_variable(name, struct.pack(f"<{len(numbers)}H", *numbers), vendor)

    def boot_options(self):
        """{number: LoadOption}, in the order of BootOrder."""
        return {number: LoadOption.parse(self.variable(f"Boot{number:04X}")) for number in self.numbers("BootOrder")}

    def add_boot_option(self, number, option):
        """Stores a LoadOption and puts it last in BootOrder, as an operating system would."""
        self.set_variable(f"Boot{number:04X}", option.pack())
        self.set_numbers("BootOrder", *self.numbers("BootOrder"), number)
