"""The font cutter."""

import io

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
