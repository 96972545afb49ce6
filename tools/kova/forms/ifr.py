"""IFR opcodes, from the UEFI standard."""
import enum
import struct
import uuid

PACKAGE_FORMS = 0x02
PLATFORM_SETUP_CLASS = uuid.UUID("93039971-8545-4b04-b45e-32eb8326040e")
LONGEST_OPCODE, SCOPE = 0x7F, 0x80

READ_ONLY, CALLBACK, RESET_REQUIRED = 0x01, 0x04, 0x10
DISPLAY_SIGNED, DISPLAY_UNSIGNED, DISPLAY_HEX = 0x00, 0x10, 0x20
STORAGE_NORMAL, STORAGE_CLOCK = 0x00, 0x10
UNIQUE_SET = 0x01
STANDARD_DEFAULT, MANUFACTURING_DEFAULT = 0, 1
TYPE_BOOLEAN = 4
EXTEND_CLASS, EXTEND_SUBCLASS = 3, 4
NO_OFFSET = 0xFFFF


class Op(enum.IntEnum):
    FORM = 0x01
    SUBTITLE = 0x02
    TEXT = 0x03
    ONE_OF = 0x05
    CHECKBOX = 0x06
    NUMERIC = 0x07
    PASSWORD = 0x08
    ONE_OF_OPTION = 0x09
    SUPPRESS_IF = 0x0A
    ACTION = 0x0C
    FORM_SET = 0x0E
    REF = 0x0F
    NO_SUBMIT_IF = 0x10
    INCONSISTENT_IF = 0x11
    EQ_ID_VAL = 0x12
    EQ_ID_VAL_LIST = 0x14
    AND = 0x15
    OR = 0x16
    NOT = 0x17
    GRAY_OUT_IF = 0x19
    DATE = 0x1A
    TIME = 0x1B
    STRING = 0x1C
    REFRESH = 0x1D
    ORDERED_LIST = 0x23
    VARSTORE = 0x24
    VARSTORE_EFI = 0x26
    END = 0x29
    EQUAL = 0x2F
    NOT_EQUAL = 0x30
    GREATER_THAN = 0x31
    GREATER_EQUAL = 0x32
    LESS_THAN = 0x33
    LESS_EQUAL = 0x34
    QUESTION_REF1 = 0x40
    UINT64 = 0x45
    TRUE = 0x46
    DEFAULT = 0x5B
    DEFAULTSTORE = 0x5C
    GUID = 0x5F


def op(code, layout="", *values, tail=b""):
    """One opcode: its fields as `struct` lays them out, then `tail`."""
    body = struct.pack("<" + layout, *values) + tail
    assert len(body) + 2 <= LONGEST_OPCODE
    return bytes([code, len(body) + 2]) + body


def scope(opcode, content):
    return bytes([opcode[0], opcode[1] | SCOPE]) + opcode[2:] + content + op(Op.END)
