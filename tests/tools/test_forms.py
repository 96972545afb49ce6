import pytest

from kova.forms.formset import Formset
from kova.forms.source import read_source
from kova.tool import ToolError

# A test's own lines begin at line 9.
HEAD = """\
formset "Board" guid=00000000-0000-0000-0000-000000000001
  help "About"
store S guid=00000000-0000-0000-0000-000000000002 size=8 own
  field a 0 u8
  field b 2 i16

form 7 First "First"
  hidden S.a id=5
"""
NUMBER = '  numeric S.b "B" min=-4 max=4 step=2 '
HELP = '\n    help "H"\n'


def compile_source(folder, rows, head=HEAD):
    (folder / "test.form").write_text(head + rows)
    return Formset(read_source(folder / "test.form"))


def test_a_question_becomes_standard_ifr_and_sets_the_stores_defaults(tmp_path):
    formset = compile_source(tmp_path, NUMBER + "default=-2 safe=4 id=6 string=40 reset" + HELP)
    help_id = formset.texts.id_of("H").to_bytes(2, "little").hex()
    numeric = f"07 94 2800 {help_id} 0600 0100 0200 10  01 fcff 0400 0200"
    assert bytes.fromhex(numeric + " 5b07 0000 01 feff  5b07 0100 01 0400  2902") in formset.ifr
    assert formset.texts.english[40] == "B"
    assert [defaults[2:4].hex() for defaults in formset.stores["S"].defaults.values()] == ["feff", "0400"]


@pytest.mark.parametrize(
    "expression, opcodes",
    [
        ("S.a == 3", "1206 0500 0300"),
        ("S.a in (1, 2)", "140a 0500 0200 0100 0200"),
        ("not S.a == 3 or S.a > 1", "1286 0500 0300  1702  4004 0500  450a 0100000000000000  3102  1602  2902"),
    ],
)
def test_conditions(tmp_path, expression, opcodes):
    formset = compile_source(tmp_path, f'  grey-if {expression}\n    subtitle "Row"\n')
    assert bytes.fromhex(f"1982 {opcodes} 0287") in formset.ifr


@pytest.mark.parametrize(
    "rows, message",
    [
        (NUMBER + "default=0", "9: numeric needs a help line"),
        (NUMBER + HELP, "9: numeric needs default="),
        (NUMBER + "default=1" + HELP, "9: 1 is not a value that the question offers"),
        (NUMBER + "default=0 rest" + HELP, "9: numeric does not take rest"),
        (NUMBER + "default=0 id=5" + HELP, "9: question id 5 is taken"),
        (NUMBER + "default=0" + HELP + '    option 1 "x"', "11: option does not belong under numeric"),
        ('  checkbox S.b "B" default=0' + HELP, "9: b has the wrong type for checkbox"),
        ('  checkbox S.c "C" default=0' + HELP, "9: there is no field S.c"),
        ('  oneof S.a "A" default=0' + HELP + '    option 256 "x"', "11: 256 is not within 0 to 255"),
        ("  link Second" + HELP, "9: there is no form Second"),
        ("  hide-if S.b == 1", "9: no question is stored in S.b"),
        ("  hide-if S.a + 1", "9: cannot compile"),
        ('  subtitle "open', "9: cannot read"),
        (" separator", "9: the indentation matches no line above"),
        ('form 7 Second "Second"', "9: the name or id of Second is taken"),
        ("store T guid=00000000-0000-0000-0000-000000000003 size=4\n  field x 0 u16\n  field y 1 u8", "11: y collides"),
        ("store T guid=00000000-0000-0000-0000-000000000003 size=4\n  field x 1 u32", "10: x runs past the end"),
    ],
)
def test_mistakes_are_named_with_their_line(tmp_path, rows, message):
    with pytest.raises(ToolError, match=f"test.form:{message}"):
        compile_source(tmp_path, rows)


def test_translations_go_by_the_english_text(tmp_path, pytestconfig):
    texts = compile_source(tmp_path, '  text "Slot %d" "First" live=Slot' + HELP).texts

    def german(lines):
        (tmp_path / "de-DE.txt").write_text(lines)
        return texts.languages(tmp_path, pytestconfig.rootpath / "assets/strings")["de-DE"]

    assert german('# a comment\n"First" "Erste"\n') == {1: "Deutsch", texts.id_of("First"): "Erste"}
    with pytest.raises(ToolError, match="de-DE.txt:1: the format specifiers differ"):
        german('"Slot %d" "Platz"')
    with pytest.raises(ToolError, match='de-DE.txt:1: the forms have no text "Frist"'):
        german('"Frist" "Erste"')
