"""Where the board's forms keep their settings: the byte of each question in its variable, as the build names them in
board_forms.h for the driver and the board alike."""

import re

from kova.vm.machine import BUILD


def question_bytes(store):
    """{question name: byte} of one variable of the board's forms."""
    text = (BUILD / "generated" / "board_forms.h").read_text(encoding="utf-8")
    body = re.search(rf"^namespace {store} {{\n(.*?)^}}", text, re.DOTALL | re.MULTILINE).group(1)
    return {name: int(byte) for name, byte in re.findall(r"size_t (\w+) = (\d+);", body)}


SETUP_BYTES = question_bytes("Setup")
