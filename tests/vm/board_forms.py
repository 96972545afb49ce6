"""Where the board's forms keep their settings: the byte of each question in its variable, as the build names them in
board_forms.h for the driver and the board alike."""

import re

from kova.vm.machine import BUILD


def store_body(store):
    text = (BUILD / "generated" / "board_forms.h").read_text(encoding="utf-8")
    return re.search(rf"^namespace {store} {{\n(.*?)^}}", text, re.DOTALL | re.MULTILINE).group(1)


def question_bytes(store):
    """{question name: byte} of one variable of the board's forms."""
    return {name: int(byte) for name, byte in re.findall(r"size_t (\w+) = (\d+);", store_body(store))}


def store_guid(store):
    """The GUID of one variable of the board's forms, as the tests write GUIDs."""
    return re.search(r'kStore\{u"\w+", "([0-9a-f-]+)"_guid', store_body(store)).group(1).upper()


def store_size(store):
    """The size of one variable of the board's forms: that of its defaults."""
    defaults = re.search(r"kDefaults\[\] = \{([^}]*)\}", store_body(store)).group(1)
    return len(defaults.split(","))


SETUP_BYTES = question_bytes("Setup")
