"""The font cutter."""

import io
import struct

import pytest
from fontTools.ttLib import TTFont

from kova import fonts
from kova.tool import ToolError

RARE_HAN = "龘"


def test_a_character_that_no_font_has_is_an_error(tmp_path):
    strings = tmp_path / "strings.txt"
    strings.write_text('FINE "Größe \\\\u0E01 \\uFFF1"\nTHAI "\\u0E01"\n', encoding="utf-8")
    with pytest.raises(ToolError, match=r"strings.txt:2: the fonts have no U\+0E01"):
        fonts.uncommon_characters([strings])


def test_a_rare_character_of_a_string_is_listed(tmp_path):
    strings = tmp_path / "strings.txt"
    strings.write_text(f'NAME "Été 起動 设置 부팅 {RARE_HAN}"', encoding="utf-8")
    assert fonts.uncommon_characters([strings]) == {ord(RARE_HAN)}


def test_a_cut_has_its_characters_and_a_narrow_apostrophe():
    font = TTFont(io.BytesIO(fonts.cut({ord(character) for character in f"n’{RARE_HAN}"})))
    advances = {chr(code): font["hmtx"][name][0] for code, name in font.getBestCmap().items()}
    assert advances["’"] < advances["n"] < advances[RARE_HAN]


def test_the_console_package_adds_what_the_console_lacks_narrow_or_wide():
    package = fonts.console_package({ord(character) for character in "Aé←Жд起부"})
    head, narrow, wide = struct.unpack_from("<IHH", package)
    assert (head >> 24, head & 0xFFFFFF) == (0x07, len(package))
    assert (narrow, wide) == (2, 2) and len(package) == 8 + 2 * 22 + 2 * 44
    glyphs = [package[8 + 22 * i : 8 + 22 * (i + 1)] for i in range(2)]
    glyphs += [package[52 + 44 * i : 52 + 44 * (i + 1)] for i in range(2)]
    assert [struct.unpack_from("<HB", glyph) for glyph in glyphs] == [(0x416, 0), (0x434, 0), (0x8D77, 2), (0xBD80, 2)]
    # Each has ink, and a wide one in both of its halves.
    assert all(any(glyph[3:22]) for glyph in glyphs)
    assert all(any(glyph[22:41]) for glyph in glyphs[2:])


def test_the_japanese_font_holds_the_east_asian_characters_of_the_japanese_strings(tmp_path):
    strings = tmp_path / "ja-JP.txt"
    strings.write_text('NAME "起動、ファイル Été 부팅 ✓"', encoding="utf-8")
    codes = fonts.japanese_characters([strings])
    assert codes == {ord(character) for character in "起動、ファイル"}
    font = TTFont(io.BytesIO(fonts.cut(codes, fonts.JAPANESE_SOURCE)))
    assert set(font.getBestCmap()) == codes
