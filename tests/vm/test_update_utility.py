"""The firmware update utility: an image file on a USB drive, checked by the running firmware and flashed."""

import os
import time
from uuid import UUID

from programs import guest
from setup_screen import settled_screen, shows_dialog, strike
from test_flash_checker import KEPT, PRIVATE_KEY, signed, volume_of

from kova import capsule, flash, volume

BAR_FILL = (0xF0, 0x80, 0x40)
BAR_START, BAR_END, BAR_Y = 105, 865, 650
RUNNING_MODEL, RUNNING_VERSION = (105, 128, 395, 156), (400, 128, 800, 156)  # the running firmware's lines
ENTER_UPDATE = UUID("96569704-fcf8-4d11-9972-95c0e1ff65b7")
CHECKER_FILE = UUID("97af1d95-203c-42de-8d6b-d13eb7e5a55a")


def forged(board):
    """A signed image whose own checker would accept anything, with one byte changed after signing."""
    files = [
        volume.driver_file(CHECKER_FILE, "forged", guest("accepting_checker_driver").read_bytes())
        if file.guid == CHECKER_FILE
        else file
        for file in board.flash.files()
    ]
    image = bytearray(capsule.build_capsule(flash.pack(files), PRIVATE_KEY))
    image[len(image) // 3] ^= 0x01
    return bytes(image)


def bar_partly_filled(image):
    return not shows_dialog(image) and image.getpixel((BAR_START, BAR_Y)) == BAR_FILL != image.getpixel(
        (BAR_END, BAR_Y)
    )


def open_utility(board):
    """Boots into the utility, takes storage devices in the update-method dialog and opens the first drive."""
    board.flash.set_variable("EnterVxUpdate", b"\x01", vendor=ENTER_UPDATE)
    board.start()
    method = steady_dialog(board, lambda image: True, "the update-method dialog")
    strike(board, "enter enter")
    page = settled_screen(board)
    strike(board, "enter")  # the drive list has the focus
    return method, page


def steady_dialog(board, accept, what):
    """The first dialog that accept() takes, once it has stopped moving in."""
    image = board.wait_for_screen(lambda image: shows_dialog(image) and accept(image), what)
    while (again := board.screenshot()) != image:
        image = again
    return image


def answer_yes(board, what):
    """Answers the dialog on the screen with Yes, and gives the next dialog."""
    question = board.screenshot()
    board.press("enter")
    return steady_dialog(board, lambda image: image != question, what)


def choose_file(board, position, what):
    """Activates the file at that place of the folder list, answers Yes to reading it and gives the next dialog."""
    strike(board, "home" + " down" * position + " enter")
    steady_dialog(board, lambda image: True, "the question whether to read the file")
    return answer_yes(board, what)


def test_only_a_signed_image_of_this_board_is_flashed_and_the_next_boot_runs_it(board):
    board.flash.add_driver(guest("image_checker_driver"))  # logs what the running checker says of its firmware
    board.flash.set_variable("KeptSetting", b"\x2a", vendor=KEPT)
    good = signed(board, version="1.10", build=".B2")
    refused = {
        "A_RANDOM.CAP": os.urandom(len(good)),
        "B_SHORT.CAP": good[:-4096],
        "C_OTHER.CAP": signed(board, model="KOVA-XB9"),
        "D_FORGED.CAP": forged(board),
    }
    board.add_usb_drive({**refused, "E_GOOD.CAP": good})
    before = volume_of(board)

    method, page = open_utility(board)
    method.save(board.folder / "update_method.png")
    page.save(board.folder / "update_page.png")
    messages = {}
    for position, name in enumerate(refused):
        messages[name] = choose_file(board, position, f"the refusal of {name}")
        messages[name].save(board.folder / f"refused_{name}.png")
        board.press("enter")
    # Random bytes and a cut file are no firmware; the running firmware refuses the other two.
    assert messages["A_RANDOM.CAP"] == messages["B_SHORT.CAP"]
    assert messages["C_OTHER.CAP"] == messages["D_FORGED.CAP"]
    assert messages["A_RANDOM.CAP"] != messages["C_OTHER.CAP"]
    board.stop()
    assert volume_of(board) == before
    assert "forged checker" not in board.log

    open_utility(board)
    choose_file(board, len(refused), "the new image's facts").save(board.folder / "update_question.png")
    board.press("enter")
    board.wait_for_screen(bar_partly_filled, "the bar on its way").save(board.folder / "update_progress.png")
    board.wait_for_screen(shows_dialog, "the success message")
    shown = time.monotonic()
    board.wait_for_boot()  # nobody answers the message: the timer resets
    assert time.monotonic() - shown < 5 + 5  # allowing for a slow look at the screen
    board.stop()

    assert volume_of(board) == good[capsule.IMAGE_OFFSET : -64]
    assert board.flash.variable("KeptSetting", KEPT) == b"\x2a"

    open_utility(board)
    board.wait_for_log("checker: running KOVA-VB1 1.10.B2")
    after = settled_screen(board)
    after.save(board.folder / "update_page_after.png")
    # The same board, now running the new version.
    assert after.crop(RUNNING_MODEL) == page.crop(RUNNING_MODEL)
    assert after.crop(RUNNING_VERSION) != page.crop(RUNNING_VERSION)


FOLDER_LIST = (320, 230, 980, 470)


def test_a_folder_whose_path_is_too_long_for_the_drive_is_not_entered(board):
    folders = ["A" * 100, "B" * 100, "C" * 100]  # the firmware's FAT driver opens no path of 260 characters or more
    board.add_usb_drive({"/".join([*folders, "E.CAP"]): b"\1"})
    open_utility(board)
    strike(board, "home enter")
    strike(board, "home down enter")
    chosen = strike(board, "home down")  # the third folder, in the second
    assert strike(board, "enter").crop(FOLDER_LIST) == chosen.crop(FOLDER_LIST), "the list stays as it was"
