"""Variable stores: their fields, their defaults, and the NVAR image that carries those."""
import re
import struct

from .ifr import MANUFACTURING_DEFAULT, STANDARD_DEFAULT, Op, op

ATTRIBUTES = {"stored": 0x1, "boot": 0x2, "runtime": 0x4}
LONGEST_NAME = 39

# The struct layout of one element of each type. A field may be an array of them: u8[5], text[20].
TYPES = dict(u8="B", u16="H", u32="I", u64="Q", i8="b", i16="h", i32="i", i64="q", text="H", date="HBB", time="BBB")

NVAR_NO_NEXT = b"\xff\xff\xff"
NVAR_VALID, NVAR_OWN_GUID, NVAR_ASCII_NAME = 0x80, 0x04, 0x02


class Field:
    """`field name offset type [default=]`"""

    def __init__(self, statement, store):
        self.store, self.name = store, statement.word("a name")
        self.offset = statement.to_number(statement.word("an offset"))
        match = re.fullmatch(r"(\w+)(?:\[(\d+)\])?", statement.word("a type"))
        if not match or match[1] not in TYPES:
            statement.fail(f"the type must be one of {', '.join(TYPES)}")
        self.type, self.count = match[1], int(match[2] or 1)
        self.layout = "<" + TYPES[self.type] * self.count
        self.size = struct.calcsize(self.layout)
        self.signed = self.type.startswith("i")

    def values(self):
        """All that a number field can hold."""
        count = 1 << 8 * self.size
        return range(-count // 2, count // 2) if self.signed else range(count)

    def encode(self, value, statement):
        """`value` is a text, or numbers with commas, dashes (a date) or colons (a time) between them."""
        try:
            if self.type == "text":
                return struct.pack(self.layout, *map(ord, value.ljust(self.count, "\0")))
            if self.type in ("date", "time"):
                return struct.pack(self.layout, *map(int, re.split("[-:]", value)))
            return struct.pack(self.layout, *(int(number, 0) for number in value.split(",")))
        except (ValueError, struct.error):
            statement.fail(f"{value} does not fit {self.store.name}.{self.name}")

    def set_default(self, default_id, data):
        self.store.defaults[default_id][self.offset : self.offset + self.size] = data


class Store:
    """`store Name guid= size= [attributes=] [id=] [efi] [own]`, with its fields below."""

    def __init__(self, statement, id):
        self.name, self.guid, self.size = statement.word("a name"), statement.guid(), statement.number("size")
        self.id, self.efi, self.own = statement.number("id", id), statement.flag("efi"), statement.flag("own")
        if len(self.name) > LONGEST_NAME:
            statement.fail(f"a name has at most {LONGEST_NAME} characters")
        names = statement.option("attributes", "boot").split(",")
        self.attributes = sum(ATTRIBUTES.get(name) or statement.fail(f"unknown attribute {name}") for name in names)
        self.defaults = {STANDARD_DEFAULT: bytearray(self.size), MANUFACTURING_DEFAULT: bytearray(self.size)}
        self.fields = {}
        for child in statement.take("field"):
            self._add_field(child)
        statement.finish()

    def _add_field(self, statement):
        field = Field(statement, self)
        if field.offset + field.size > self.size:
            statement.fail(f"{field.name} runs past the end of {self.name}")
        for other in self.fields.values():
            if other.name == field.name or other.offset - field.size < field.offset < other.offset + other.size:
                statement.fail(f"{field.name} collides with {other.name}")
        if (value := statement.option("default", None)) is not None:
            for default_id in self.defaults:
                field.set_default(default_id, field.encode(value, statement))
        statement.finish()
        self.fields[field.name] = field

    def opcode(self):
        name = self.name.encode() + b"\0"
        if self.efi:
            return op(Op.VARSTORE_EFI, "H16sIH", self.id, self.guid.bytes_le, self.attributes, self.size, tail=name)
        return op(Op.VARSTORE, "16sHH", self.guid.bytes_le, self.id, self.size, tail=name)


def nvar_image(stores, default_id):
    """One record for each store that the formset's driver owns."""
    image = b""
    for store in (store for store in stores if store.own):
        body = store.guid.bytes_le + store.name.encode() + b"\0" + store.defaults[default_id]
        flags = NVAR_VALID | NVAR_OWN_GUID | NVAR_ASCII_NAME
        image += struct.pack("<4sH3sB", b"NVAR", 10 + len(body), NVAR_NO_NEXT, flags) + body
    return image
