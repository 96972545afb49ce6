"""Renders an SVG picture on black into the 8-bit BMP file that the POST screen draws fastest."""
import argparse
import io
import subprocess

from PIL import Image

from .tool import ToolError, run, write_if_changed


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("svg")
    parser.add_argument("bmp")
    arguments = parser.parse_args()

    png = subprocess.check_output(["rsvg-convert", "--background-color=black", arguments.svg])
    picture = Image.open(io.BytesIO(png)).convert("RGB")
    if picture.getbbox() is None:
        # An <image> that rsvg-convert could not load leaves the picture black without an error.
        raise ToolError(f"{arguments.svg}: the picture is all black (is librsvg2-common installed?)")
    bmp = io.BytesIO()
    picture.quantize(256, Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(bmp, "BMP")
    write_if_changed(arguments.bmp, bmp.getvalue())


if __name__ == "__main__":
    run(main)
