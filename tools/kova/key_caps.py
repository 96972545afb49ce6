"""Draws the lettering of the board's on-screen keyboard into a header, so that the board needs no font engine.

    key_caps HEADER
"""
import argparse
import string
from pathlib import Path

from PIL import ImageFont

from .fonts import SOURCE
from .tool import run, write_if_changed

# The name of the table, the size in pixels, and the characters. The first stands in for those that are missing.
FACES = [
    ("kKeyCapSigns", 17, " " + string.digits + string.ascii_letters + string.punctuation + "←↑→↓"),
    ("kKeyCapWords", 12, " " + string.ascii_letters),
]

HEADER = """// Made by tools/kova/key_caps.py.
#pragma once

#include <cstdint>

struct KeyCapGlyph {{
  char16_t character;
  int8_t advance;
  int8_t left, top;  // from the pen, and from half the height of a capital
  int8_t width, height;
  uint16_t ink;  // where its rows begin in kKeyCapInk
}};

{tables}
inline constexpr uint8_t kKeyCapInk[] = {{{ink}}};
"""


def glyph_rows(size, characters, ink):
    """The records of one face. Their pixels are appended to `ink`."""
    font = ImageFont.truetype(SOURCE, size)
    half_capital = -font.getbbox("H", anchor="ls")[1] // 2
    for character in characters:
        mask, (left, top) = font.getmask2(character, mode="L", anchor="ls")
        width, height = mask.size
        yield ord(character), round(font.getlength(character)), left, top + half_capital, width, height, len(ink)
        ink.extend(mask.getpixel((x, y)) for y in range(height) for x in range(width))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("header", type=Path)
    header = parser.parse_args().header

    ink, tables = [], ""
    for name, size, characters in FACES:
        rows = "".join("    {%s},\n" % ", ".join(map(str, row)) for row in glyph_rows(size, characters, ink))
        tables += f"inline constexpr KeyCapGlyph {name}[] = {{\n{rows}}};\n"
    write_if_changed(header, HEADER.format(tables=tables, ink=",".join(map(str, ink))))


if __name__ == "__main__":
    run(main)
