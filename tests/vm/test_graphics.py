"""The prebuilt graphics libraries inside real firmware."""

import io
import re
import zlib
from pathlib import Path
from uuid import UUID

from PIL import Image, ImageChops
from programs import guest

from kova.volume import File, FileType, Section, SectionType

TEST_PICTURES = UUID("7e57b1c7-0000-4000-8000-000000000001")
REFERENCE = Path(__file__).parents[1] / "host/references/canvas.png"


def png_section(picture):
    file = io.BytesIO()
    picture.save(file, "PNG")
    return Section(SectionType.RAW, file.getvalue())


def test_libraries_work_under_the_guard(board):
    large = Image.effect_noise((640, 480), 20).convert("RGBA")  # takes many timer ticks to inflate
    pictures = File(TEST_PICTURES, FileType.FREEFORM, [png_section(large), png_section(large.resize((8, 8)))])
    board.flash.set_files(board.flash.files() + [pictures])
    board.flash.add_driver(guest("graphics_driver"), before_setup=True)
    board.start()
    board.wait_for_log("graphics: done")

    rounds = re.findall(r"graphics: scene (\w+), picture (\w+)", board.log)
    assert rounds == [(rounds[0][0], f"{zlib.crc32(large.tobytes()):08X}")] * 20
    assert re.search(r"graphics: \d{3,} allocations refused, 0 leaks", board.log)
    assert "graphics: Han advance 20, pointer width 32" in board.log
    assert "graphics: cut picture 0, damaged picture 0" in board.log
    assert "graphics: cut font 0, picture as font 0" in board.log
    assert "graphics: damaged glyphs survived" in board.log

    reference = Image.open(REFERENCE).convert("RGB")
    drawn = board.screenshot().convert("RGB").crop((0, 0, *reference.size))
    assert max(high for _, high in ImageChops.difference(drawn, reference).getextrema()) <= 2
