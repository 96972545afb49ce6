"""The picture compiler."""

import io

import pytest
from PIL import Image

from kova import pictures
from kova.tool import ToolError

TOP_LEFT_QUARTER = '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 2 2">{}</svg>'.format(
    '<rect width="1" height="1"/>'
)


def read(folder, index):
    (folder / "a.svg").write_text(TOP_LEFT_QUARTER)
    (folder / "index.txt").write_text(index)
    return pictures.read_index(folder / "index.txt")


def test_frames_are_turned_and_sorted_by_id(tmp_path):
    index = read(tmp_path, "0x10 Fan a.svg frames=2 turn=90  # two ids\n7 Large a.svg size=20x20\n")
    data = pictures.image_set(index)
    entries = pictures.ENTRY.iter_unpack(data[4 : 4 + data[0] * pictures.ENTRY.size])
    assert [(id, Image.open(io.BytesIO(data[start : start + size])).getbbox()) for id, start, size in entries] == [
        (7, (0, 0, 10, 10)),
        (16, (0, 0, 4, 4)),
        (17, (4, 0, 8, 4)),
    ]
    assert "kImageFan = 16;" in pictures.id_header(index)


@pytest.mark.parametrize(
    "line, message",
    [
        ("6 Other a.svg", "6 is taken"),
        ("9 Fan a.svg", "Fan is taken"),
        ("9 Other b.svg", "there is no b.svg"),
        ("0x10000 Other a.svg", "ids run from"),
        ("9 Other a.svg frames=2", "expected"),
    ],
)
def test_a_faulty_line_is_named(tmp_path, line, message):
    with pytest.raises(ToolError, match=f"index.txt:2: {message}"):
        read(tmp_path, f"5 Fan a.svg frames=2 turn=10\n{line}")
