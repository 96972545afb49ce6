"""F12 in setup: a picture of the screen on a USB drive."""

import re
import struct

import pytest
from PIL import Image, ImageChops
from setup_screen import SCREEN, ask_for_setup, shows_dialog, shows_page, strike, wait_for_page

HEADER_SIZE = 54
# What may change between the picture and the screenshot: the clock, the time row of the Main tab, the live readings.
LIVE_AREAS = [(0, 0, 300, 100), (500, 360, 820, 400), (840, 80, 1024, 690)]
DIALOG = (0, 232, 1024, 578)  # the band of a dialog, which covers the live areas
DIALOG_TEXT = (200, 240, 800, 310)  # its title and first line


@pytest.fixture(autouse=True)
def patient_post(board):
    board.flash.set_numbers("Timeout", 0xFFFF)


def picture_in(bmp):
    width, height = struct.unpack_from("<ii", bmp, 18)
    return Image.frombuffer("RGB", (width, height), bmp[HEADER_SIZE:], "raw", "BGRX", 0, -1)


def still_part(image):
    image = image.convert("RGB")
    for area in LIVE_AREAS:
        image.paste((0, 0, 0), area)
    return image


def test_f12_saves_the_screen_to_a_usb_drive(board):
    drive = board.add_usb_drive(label="SHOTS")
    full = board.add_usb_drive(label="FULL", free_mebibytes=1)
    asked = board.add_usb_drive(label="ASKED")
    board.start()
    ask_for_setup(board)
    screen = wait_for_page(board)

    # Each key once setup has acted on the last: the first look at a dialog may be taken while it is still drawn.
    choosing = strike(board, "f12")
    assert shows_dialog(choosing)
    message = strike(board, "enter")
    assert shows_dialog(message) and message != choosing
    assert shows_page(strike(board, "enter"))

    # The full drive says so.
    strike(board, "f12 down")
    failed = strike(board, "enter")
    assert shows_dialog(failed)
    assert shows_page(strike(board, "enter"))

    # Inside a question, which waits on afterwards.
    question = strike(board, "esc")
    assert shows_dialog(question)
    strike(board, "f12 down down")
    saved = strike(board, "enter")
    assert shows_dialog(saved) and saved.crop(DIALOG_TEXT) != failed.crop(DIALOG_TEXT)
    assert strike(board, "enter").crop(DIALOG) == question.crop(DIALOG)
    assert shows_page(strike(board, "esc"))
    board.stop()

    assert full.files() == []
    inside = asked.files()
    assert len(inside) == 1 and picture_in(asked.read(inside[0])).crop(DIALOG) == question.convert("RGB").crop(DIALOG)

    files = drive.files()
    assert len(files) == 1 and re.fullmatch(r"\d{12}\.BMP", files[0]), files
    bmp = drive.read(files[0])
    assert len(bmp) == 3_145_782 and bmp[:2] == b"BM"
    picture = picture_in(bmp)
    assert picture.size == SCREEN
    assert ImageChops.difference(still_part(picture), still_part(screen)).getbbox() is None


def test_f12_without_a_usb_drive_says_so_and_gives_the_page_back(board):
    board.start()
    ask_for_setup(board)
    page = wait_for_page(board)
    message = strike(board, "f12")
    assert shows_dialog(message)
    back = strike(board, "enter")
    assert shows_page(back) and still_part(back) == still_part(page)
