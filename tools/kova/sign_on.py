"""Packs the two lines that open the text POST screen. The first is a format for the version and the year."""
import argparse
from pathlib import Path

from .tool import ToolError, run, write_if_changed

HEADER = b"$SGN$" + bytes([2, 0, 0])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("text", type=Path)
    parser.add_argument("record")
    arguments = parser.parse_args()

    lines = arguments.text.read_bytes().splitlines()
    if len(lines) != 2 or not all(line.isascii() for line in lines):
        raise ToolError(f"{arguments.text}: expected two lines of ASCII")
    write_if_changed(arguments.record, HEADER + b"".join(line + b"\0" for line in lines))


if __name__ == "__main__":
    run(main)
