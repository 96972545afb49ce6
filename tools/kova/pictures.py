"""Renders the SVG pictures that an index lists into the board's image set, and writes a header of their named ids.

    # id   name     file         options
    0xA00  Pointer  pointer.svg
    1839   Fan      fan.svg      frames=6 turn=12

That gives kImagePointer and kImageFan. With `frames`, the picture takes that many ids, and each frame is turned about
its centre by `turn` degrees, clockwise, from the one before. `size=48x48` overrides the file's own size.
`color=Accent` makes the theme's kAccent the picture's currentColor. `on=tile.svg` draws it into the element of that file
whose id is "icon".

The set is a count, then {id, offset, size} for each picture in the order of the ids, then the PNG files. Every number has
32 bits and is little-endian.
"""
import argparse
import re
import struct
import subprocess
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path
from xml.etree import ElementTree

from .tool import ToolError, run, write_if_changed

LINE = re.compile(
    r"(?P<id>0x[0-9A-Fa-f]+|[1-9]\d*)\s+(?P<name>[A-Z]\w*)\s+(?P<file>\S+)"
    r"(?:\s+color=(?P<color>\w+))?(?:\s+on=(?P<tile>\S+))?"
    r"(?:\s+size=(?P<width>\d+)x(?P<height>\d+))?(?:\s+frames=(?P<frames>\d+)\s+turn=(?P<turn>-?\d+(?:\.\d+)?))?"
)
THEME_COLOR = re.compile(r"Color k(\w+) = 0xFF([0-9A-F]{6});")
LAST_ID = 0xFFFF
SVG = "http://www.w3.org/2000/svg"
ENTRY = struct.Struct("<III")


@dataclass
class Picture:
    id: int
    name: str
    path: Path
    size: list  # arguments for the renderer
    frames: int
    turn: float
    color: str | None
    tile: Path | None

    @property
    def ids(self):
        return range(self.id, self.id + self.frames)


def parse_line(line, place, folder, colors):
    match = LINE.fullmatch(line)
    if not match:
        raise ToolError(f"{place}: expected id Name file [color=Name] [on=file] [size=WxH] [frames=N turn=DEGREES]")
    for file in filter(None, match.group("file", "tile")):
        if not (folder / file).is_file():
            raise ToolError(f"{place}: there is no {file}")
    if match["color"] and match["color"] not in colors:
        raise ToolError(f"{place}: the theme has no colour {match['color']}")
    size = ["--width", match["width"], "--height", match["height"]] if match["width"] else []
    frames, turn = int(match["frames"] or 1), float(match["turn"] or 0)
    return Picture(
        int(match["id"], 0),
        match["name"],
        folder / match["file"],
        size,
        frames,
        turn,
        colors.get(match["color"]),
        match["tile"] and folder / match["tile"],
    )


def read_index(path, theme=""):
    colors = dict(reversed(THEME_COLOR.findall(theme)))  # of two with one name, the first
    pictures, owners = [], {}
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        line, place = line.partition("#")[0].strip(), f"{path}:{number}"
        if not line:
            continue
        picture = parse_line(line, place, path.parent, colors)
        if not picture.ids or picture.id == 0 or picture.ids[-1] > LAST_ID:
            raise ToolError(f"{place}: ids run from 1 to {LAST_ID}")
        for key in [picture.name, *picture.ids]:
            if owners.setdefault(key, place) != place:
                raise ToolError(f"{place}: {key} is taken at {owners[key]}")
        pictures.append(picture)
    return pictures


def turn(root, degrees):
    x, y, width, height = map(float, (root.get("viewBox") or f"0 0 {root.get('width')} {root.get('height')}").split())
    group = ElementTree.Element(f"{{{SVG}}}g", transform=f"rotate({degrees} {x + width / 2} {y + height / 2})")
    group.extend(root)
    root[:] = [group]


def on_tile(icon, path):
    tile = ElementTree.parse(path).getroot()
    place = tile.find(".//*[@id='icon']")
    place.attrib = icon.attrib | place.attrib
    place.extend(icon)
    return tile


def compose(picture, frame):
    try:
        root = ElementTree.parse(picture.path).getroot()
        if frame:
            turn(root, frame * picture.turn)
        if picture.tile:
            root = on_tile(root, picture.tile)
    except ElementTree.ParseError as error:
        raise ToolError(f"{picture.path}: {error}")
    if picture.color:
        root.set("color", f"#{picture.color}")
    return ElementTree.tostring(root)


def render(picture, frame):
    source = compose(picture, frame)
    result = subprocess.run(["rsvg-convert", *picture.size], input=source, capture_output=True)
    if result.returncode:
        raise ToolError(f"{picture.path}: {result.stderr.decode().strip()}")
    return result.stdout


def image_set(pictures):
    frames = {id: (picture, frame) for picture in pictures for frame, id in enumerate(picture.ids)}
    with ThreadPoolExecutor() as pool:
        files = list(pool.map(lambda id: render(*frames[id]), sorted(frames)))
    table, offset = struct.pack("<I", len(files)), 4 + len(files) * ENTRY.size
    for id, file in zip(sorted(frames), files):
        table += ENTRY.pack(id, offset, len(file))
        offset += len(file)
    return table + b"".join(files)


def id_header(pictures):
    return "// Generated from the index of pictures.\n#pragma once\n\n#include <cstdint>\n\n" + "".join(
        f"inline constexpr uint32_t kImage{picture.name} = {picture.id};\n" for picture in pictures
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("index", type=Path)
    parser.add_argument("--theme", type=Path, required=True, help="the header that names the colours")
    parser.add_argument("--set", required=True, help="the image set to write")
    parser.add_argument("--header", required=True, help="the C++ header to write")
    arguments = parser.parse_args()

    pictures = read_index(arguments.index, arguments.theme.read_text())
    write_if_changed(arguments.set, image_set(pictures))
    write_if_changed(arguments.header, id_header(pictures))


if __name__ == "__main__":
    run(main)
