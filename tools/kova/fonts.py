"""Cuts the interface's fonts out of two large ones.

    fonts check LIST FILE...    fails on a character of the files that no font can show, and lists the uncommon ones
    fonts cut LIST FOLDER JAPANESE-FILE...
                                writes the fonts: the common characters of the nine languages and the listed ones, and
                                a Japanese font of the characters that the Japanese files use
    fonts console PACKAGE FILE...
                                writes an HII simple-font package of the files' characters that the firmware's own
                                text console cannot draw, so that the text-mode boxes show every language

Cutting takes seconds, and the list seldom changes. So an edit of a string costs only the check.
"""
import argparse
import io
import logging
import re
import struct
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

from .tool import ToolError, run, write_if_changed

SOURCE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
# Chinese and Japanese share their characters but not their shapes: Japanese gets a font drawn for it.
JAPANESE_SOURCE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
QUOTATION_MARK_BEARING = 70  # in the source's units, 2048 to the em

LATIN, EAST_ASIAN, JAPANESE = "latin", "han", "japanese"


def between(*ranges):
    return {code for first, last in ranges for code in range(first, last + 1)}


def coded_in(encoding, first_lead, last_lead):
    """The characters of a national two-byte code whose first byte lies in the range."""
    pairs = (bytes([lead, trail]) for lead in range(first_lead, last_lead + 1) for trail in range(0x40, 0xFF))
    return {ord(text) for text in (pair.decode(encoding, "replace") for pair in pairs) if len(text) == 1} - {0xFFFD}


# Latin, Cyrillic, punctuation, the euro, letter-like signs and arrows
BUILT_IN = between((0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x45F), (0x2010, 0x2044), (0x20AC, 0x20AC))
BUILT_IN |= between((0x2103, 0x2126), (0x2190, 0x2195))
HANGUL_BLOCKS = between((0x1100, 0x11FF), (0x3130, 0x318F), (0xAC00, 0xD7AF))
FIRST_EAST_ASIAN = 0x2E80

# They steer the layout and are never drawn.
INVISIBLE = between((0, 0x1F), (0xFFF0, 0xFFF2))


def common_characters():
    greek_and_signs = between((0x391, 0x3C9), (0x2200, 0x2265), (0x2500, 0x266F))
    kana_and_punctuation = between((0x3000, 0x30FF), (0xFF01, 0xFF9F), (0xFFE0, 0xFFE6))
    han = coded_in("gb2312", 0xB0, 0xF7) | coded_in("big5", 0xA4, 0xC5) | coded_in("euc_jp", 0xB0, 0xCF)
    return BUILT_IN | greek_and_signs | kana_and_punctuation | han | coded_in("euc_kr", 0xB0, 0xC8)


def font_for(code):
    return EAST_ASIAN if code in HANGUL_BLOCKS or code >= FIRST_EAST_ASIAN else LATIN


def open_source(source=SOURCE):
    return TTFont(source, fontNumber=0, lazy=True, recalcBBoxes=False, recalcTimestamp=False)


def characters_in(path):
    """(character code, line number) for every character, whether written out or as \\uXXXX."""
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").split("\n"), 1):
        line = re.sub(r"\\(u[0-9A-Fa-f]{4}|\\)", lambda match: chr(int(match[1][1:] or "5C", 16)), line)
        yield from ((ord(character), number) for character in set(line))


def uncommon_characters(paths):
    available, used = open_source().getBestCmap().keys() | INVISIBLE, set()
    for path in paths:
        for code, line in characters_in(path):
            if code not in available:
                raise ToolError(f"{path}:{line}: the fonts have no U+{code:04X} ({chr(code)})")
            used.add(code)
    return used - INVISIBLE - common_characters()


def narrow_quotation_marks(font):
    """The source gives them a whole Han square, which would tear a hole into every French "l’"."""
    names = font.getBestCmap()
    for name in (names[ord(mark)] for mark in "‘’“”" if ord(mark) in names):
        glyph = font["glyf"][name]
        font["hmtx"][name] = (glyph.xMax - glyph.xMin + 2 * QUOTATION_MARK_BEARING, QUOTATION_MARK_BEARING)


def cut(codes, source=SOURCE):
    """A font of the codes, with nothing that plain unhinted text does not need."""
    options = subset.Options(hinting=False, notdef_outline=True, layout_features=[], name_IDs=["*"])
    options.drop_tables += ["FFTM", "GDEF", "GPOS", "GSUB", "gasp", "vhea", "vmtx"]
    font, file = open_source(source), io.BytesIO()
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes)
    subsetter.subset(font)
    narrow_quotation_marks(font)
    font.save(file)
    return file.getvalue()


def japanese_characters(paths):
    """The Chinese characters, kana and punctuation of the files that the Japanese font has; the rest fall back."""
    available = open_source(JAPANESE_SOURCE).getBestCmap().keys()
    used = {code for path in paths for code, _ in characters_in(path)}
    return {code for code in used & available if font_for(code) == EAST_ASIAN and code not in HANGUL_BLOCKS}


def array_header(font):
    rows = (",".join(map(str, font[start : start + 32])) for start in range(0, len(font), 32))
    head = "// Generated by the font cutter.\n#pragma once\n\n#include <cstdint>\n\n"
    return head + "inline constexpr uint8_t kBuiltInFont[] = {\n" + ",\n".join(rows) + "};\n"


def write_fonts(listed, folder, japanese_files):
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    codes = common_characters() | listed
    write_if_changed(folder / "built_in_font.h", array_header(cut(BUILT_IN)))
    for name in (LATIN, EAST_ASIAN):
        write_if_changed(folder / f"{name}.ttf", cut({code for code in codes if font_for(code) == name}))
    write_if_changed(folder / f"{JAPANESE}.ttf", cut(japanese_characters(japanese_files), JAPANESE_SOURCE))


# The text console's cells, and what its own font already draws: ASCII, Latin-1, arrows, box drawing and blocks.
CELL_WIDTH, CELL_HEIGHT = 8, 19
CONSOLE_SIZE, CONSOLE_BASELINE = 16, 15  # pixels
CONSOLE_HAS = between((0x20, 0x7E), (0xA0, 0xFF), (0x2190, 0x21FF), (0x2500, 0x25FF))
PACKAGE_SIMPLE_FONTS, GLYPH_WIDE = 0x07, 0x02


def console_glyph(font, character, columns):
    """The rows of the character, each `columns` bytes wide, left pixel in the high bit."""
    from PIL import Image, ImageDraw

    image = Image.new("L", (columns * CELL_WIDTH, CELL_HEIGHT))
    left = (image.width - font.getlength(character)) / 2
    ImageDraw.Draw(image).text((left, CONSOLE_BASELINE), character, font=font, fill=255, anchor="ls")
    pixels = image.point(lambda value: 255 if value >= 96 else 0).convert("1")
    return [
        pixels.crop((column * CELL_WIDTH, 0, (column + 1) * CELL_WIDTH, CELL_HEIGHT)).tobytes()
        for column in range(columns)
    ]


def console_package(codes):
    """Narrow glyphs for the alphabets, wide ones for the East Asian scripts."""
    from PIL import ImageFont

    font = ImageFont.truetype(SOURCE, CONSOLE_SIZE, index=0)
    codes = sorted(codes - CONSOLE_HAS - INVISIBLE)
    narrow = [code for code in codes if font_for(code) == LATIN]
    wide = [code for code in codes if font_for(code) != LATIN]
    body = struct.pack("<HH", len(narrow), len(wide))
    for code in narrow:
        body += struct.pack("<HB", code, 0) + console_glyph(font, chr(code), 1)[0]
    for code in wide:
        body += struct.pack("<HB", code, GLYPH_WIDE) + b"".join(console_glyph(font, chr(code), 2)) + bytes(3)
    return struct.pack("<I", PACKAGE_SIMPLE_FONTS << 24 | 4 + len(body)) + body


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["check", "cut", "console"])
    parser.add_argument("list", type=Path)
    parser.add_argument("paths", type=Path, nargs="+")
    arguments = parser.parse_args()

    if arguments.command == "check":
        write_if_changed(arguments.list, "".join(map(chr, sorted(uncommon_characters(arguments.paths)))))
    elif arguments.command == "console":
        codes = {code for path in arguments.paths for code, _ in characters_in(path)}
        write_if_changed(arguments.list, console_package(codes))
    else:
        listed = set(map(ord, arguments.list.read_text(encoding="utf-8")))
        write_fonts(listed, arguments.paths[0], arguments.paths[1:])


if __name__ == "__main__":
    run(main)
