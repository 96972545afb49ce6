import struct

import pytest

from kova import strings
from kova.tool import ToolError

ENGLISH = '1 LANGUAGE_NAME "English"\n# a comment\n4 SIZE "%s has %04x\\n"\n6 QUOTE "\\"\\e\\u2190"\n'


def compile_folder(folder, english=ENGLISH, **translations):
    for language, text in {"en-US": english, **translations}.items():
        (folder / f"{language.replace('_', '-')}.txt").write_text(text)
    return strings.read_languages(folder, strings.read_entries(folder / "en-US.txt"))


def test_ids_are_kept_and_every_language_ends_at_the_same_id(tmp_path):
    languages = compile_folder(tmp_path, de_DE='SIZE "%s hat %04x"\nLANGUAGE_NAME "De"')
    assert languages["en-US"] == {1: "English", 4: "%s has %04x\n", 6: '"\x1b←'}

    def text(value):
        return b"\x14" + (value + "\0").encode("utf-16-le")

    packages = strings.string_packages(languages)
    german = packages[struct.unpack_from("<I", packages)[0] & 0xFFFFFF :]
    skip_two = b"\x21\x02\x00"
    assert struct.unpack_from("<III", german) == (0x04 << 24 | len(german), 52, 52)
    assert german[46:] == b"de-DE\0" + text("De") + skip_two + text("%s hat %04x") + skip_two + b"\0"


@pytest.mark.parametrize(
    "files, message",
    [
        (dict(de_DE='\nSIZE "%04x hat %s"'), r"de-DE.txt:2: format specifiers"),
        (dict(de_DE='SIZE "%s"'), r"de-DE.txt:1: format specifiers"),
        (dict(de_DE='SIEZ "x"'), r"de-DE.txt:1: SIEZ has no English text"),
        (dict(de_DE=""), r"de-DE lacks string 1"),
        (dict(xx_XX=""), r"xx-XX.txt: not one of"),
        (dict(english=ENGLISH + '4 OTHER "x"'), r"en-US.txt:5: id 4 is taken by SIZE"),
        (dict(english=ENGLISH + '7 SIZE "x"'), r"en-US.txt:5: SIZE is already defined"),
        (dict(english='LANGUAGE_NAME "x"'), r"en-US.txt:1: LANGUAGE_NAME needs an id"),
        (dict(english='1 LANGUAGE_NAME "x'), r"en-US.txt:1: expected"),
        (dict(english='1 LANGUAGE_NAME "\\q"'), r"en-US.txt:1: unknown escape"),
        (dict(english='1 LANGUAGE_NAME "\U0001F600"'), r"en-US.txt:1: a character does not fit"),
    ],
)
def test_mistakes_are_named_with_their_line(tmp_path, files, message):
    with pytest.raises(ToolError, match=message):
        compile_folder(tmp_path, **files)


def test_each_language_is_named_in_every_language_after_the_last_id(tmp_path):
    languages, first = strings.with_language_names(compile_folder(tmp_path, ja_JP='LANGUAGE_NAME "日本語"'))
    assert first == 7
    for texts in languages.values():
        assert (texts[7], texts[8]) == ("English", "日本語")
    assert "kStringLanguageNameIds[] = {7, 8};" in strings.id_header(
        strings.read_entries(tmp_path / "en-US.txt"), list(languages), first
    )
