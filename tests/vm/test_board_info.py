"""What setup's board code finds out about the machine, asked by a copy of it on real firmware."""

import re

from programs import bootable, guest
from setup_screen import ACCENT, FAINTEST_TEXT, TAB_MARK_Y, ask_for_setup, focused_row, settled_screen, shows_page

from kova.vm.load_options import LoadOption


def survey(board, **switches):
    """The board code's texts, by what they are about, in the order said."""
    board.flash.set_numbers("Timeout", 0)
    system = board.add_processor_sata_drive({"survey.efi": guest("board_survey")}, port=0, free_mebibytes=300)
    board.add_processor_sata_drive(port=1)
    board.add_sata_drive()  # on the chipset of QEMU's own, which the board's connectors do not lead to
    board.flash.add_boot_option(0, LoadOption("survey", system.device_path("survey.efi")))
    board.switches.update(switches)
    board.start()
    board.wait_for_log("board: done")
    board.stop()
    said = {}
    for what, text in re.findall(r"board: (\w[\w ]*?) '(.*)'", board.log):
        said.setdefault(what, []).append(text)
    return said


def test_the_board_code_reads_the_machine_and_its_drives(board):
    said = survey(board)
    assert said["processor"][0].startswith("QEMU Virtual CPU")  # QEMU's own name for its processor
    assert said["memory"] == ["512 MB"]
    assert len(set(said["temperature"])) > 1, "the temperature moves"
    assert all(re.fullmatch(r"\d\d.C", text) for text in said["temperature"])  # the log has no degree sign
    assert said["memory voltage"] == ["1.200 V"]
    assert said["module"] == ["DIMM_A1: KOVA DDR4-2400 CL16 512MB 2400MHz", "DIMM_B1: N/A"]
    assert re.fullmatch(r"SATA6G_1: QEMU HARDDISK \(30\d\.\dMB\)", said["port"][0])  # 302 MiB and the survey
    assert said["port"][1:] == [
        "SATA6G_2: N/A",
        "SATA6G_3: N/A",
        "SATA6G_4: N/A",
        "M.2: QEMU HARDDISK (64.0MB)",  # the processor's second channel, a drive of 64 MiB
    ]
    assert said["reading"] == ["   16", "", "1.200V"]  # one module, on the first channel


def test_without_the_boards_drivers_the_texts_say_so(board):
    said = survey(board, **{"no-sensors": "on", "no-board-facts": "on"})
    assert said["processor"] == [" "]
    assert said["memory"] == ["0 MB"]
    assert all(re.fullmatch(r"0.C", text) for text in said["temperature"]) and len(said["temperature"]) == 4
    assert said["module"] == ["DIMM_A1: N/A", "DIMM_B1: N/A"]
    assert said["port"][0].startswith("SATA6G_1: QEMU HARDDISK")  # the drives are the machine's
    assert said["reading"] == ["0.000V"]  # without the board controller, the processor's kind is unknown


TUNING_TAB = (236, 92)
TIMINGS_LINK = (100, 376)
CORE_VOLTAGE, MEMORY_VOLTAGE = 467, 547  # rows of the tuning page
CAS_LATENCY, ROW_TO_COLUMN_READ, ROW_TO_COLUMN_WRITE = 216, 256, 296  # rows of the timings page


def reading(image, row):
    """The part of a row between its prompt and its value, where the reading stands."""
    return image.crop((380, row - 10, 505, row + 10))


def has_text(part):
    return part.getchannel("G").getextrema()[1] > FAINTEST_TEXT


def test_the_tuning_pages_show_what_the_controller_uses(board):
    board.add_sata_drive(bootable())
    board.start()
    ask_for_setup(board)
    board.wait_for_screen(shows_page, "a page of setup")
    board.click(*TUNING_TAB)
    board.wait_for_screen(
        lambda image: image.getpixel((TUNING_TAB[0], TAB_MARK_Y)) == ACCENT and focused_row(image), "the tuning page"
    )
    # The readings arrive with the page's timer, which a busy machine may run late.
    screen = board.wait_for_screen(
        lambda image: has_text(reading(image, MEMORY_VOLTAGE)) and has_text(reading(image, CORE_VOLTAGE)),
        "the voltage readings",
    )
    first = reading(screen, CORE_VOLTAGE)
    board.wait_for_screen(lambda image: reading(image, CORE_VOLTAGE) != first, "the core voltage to move")

    settled_screen(board)
    board.click(*TIMINGS_LINK)
    timings = board.wait_for_screen(lambda image: has_text(reading(image, CAS_LATENCY)), "the CAS latency")
    # The older controller has one row-to-column delay, which the read and the write rows both show.
    assert has_text(reading(timings, ROW_TO_COLUMN_READ)) and has_text(reading(timings, ROW_TO_COLUMN_WRITE))
