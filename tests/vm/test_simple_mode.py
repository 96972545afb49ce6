"""Simple mode and the fan control page on real firmware."""

import subprocess

from programs import bootable
from setup_screen import ACCENT, FIELD, ask_for_setup, settled_screen, strike, wait_for_page

from kova.vm.machine import BUILD
from kova.vm.symbols import loaded_images

CONTROL = (0x38, 0x3C, 0x41)  # a button's face
SWITCH_ALL = (900, 374)
FIRST_BOOT_ROW, SECOND_BOOT_ROW = (865, 419), (865, 467)
ROW_END = 985  # right of a row's text
FAN_PICTURE = (28, 498, 66, 536)
TEMPERATURE_GRAPH = (300, 127, 500, 207)
OPTIMIZE_ALL = (50, 145)
MANUAL = (775, 463)
APPLY = (481, 556)
# The manual curve's lower and middle points, at 30 degrees and 20 percent and at 50 degrees and 55 percent, as the
# board starts.
LOWER_POINT, MIDDLE_POINT = (429, 347), (528, 261)
DRAGGED_LOWER_POINT = (LOWER_POINT[0], LOWER_POINT[1] - 30)
DRAGGED_POINT = (MIDDLE_POINT[0], MIDDLE_POINT[1] - 40)
FAN_GRAPH = (270, 140, 786, 407)
MANUAL_PROFILE, CPU_FAN_PROFILE_BYTE = 3, 1
LINE_BANK, LINES = 0, slice(0x60, 0x70)  # both fans' start, full speed, start duty and slope
BEND_BANK = 2


def lit(pixel):
    """The accent of a focused button or point, which its face shades a little."""
    return all(abs(a - b) <= 8 for a, b in zip(pixel, ACCENT))


def point_at(image, centre):
    """A curve point's ring near this place."""
    x, y = centre
    return any(lit(image.getpixel((x + dx, y + dy))) for dx in range(-9, 10) for dy in range(-9, 10))


def stored(board, name):
    return next((variable.data for key, variable in board.flash.variables().items() if key[0] == name), None)


def fan_chip_curves(board):
    """The registers of the virtual fan controller that hold both fans' curves, read from the guest's memory: the
    lines of bank 0 (not its live temperatures and speeds) and the whole bank of the bends."""
    image = next(image for image in loaded_images(board.log, BUILD) if image.elf.stem == "virtual-board")
    symbols = subprocess.run(["nm", "-C", image.elf], capture_output=True, text=True, check=True).stdout
    (offset,) = [int(line.split()[0], 16) for line in symbols.splitlines() if line.endswith("::gChip")]

    def bank(number):
        return board.memory(image.base + offset + number * 256, 256)

    return {"lines": bank(LINE_BANK)[LINES], "bends": bank(BEND_BANK)}


def open_manual_curve(board):
    board.press("F6")
    board.wait_for_screen(lambda image: image.getpixel(OPTIMIZE_ALL) == CONTROL, "the fan page")
    board.click(*MANUAL)
    board.wait_for_screen(lambda image: lit(image.getpixel(MANUAL)), "the manual profile")
    # The page may have lit the profile in force as it opened; the click's own choice is drawn a pass later.
    return settled_screen(board)


def test_simple_mode_reorders_the_boot_and_keeps_a_dragged_manual_curve(board):
    board.add_sata_drive(bootable(), port=0)
    board.add_sata_drive(bootable(), port=1)
    board.start()
    ask_for_setup(board)
    wait_for_page(board)

    board.press("F7")
    simple = board.wait_for_screen(lambda image: image.getpixel(SWITCH_ALL) == CONTROL, "simple mode")
    simple.save(board.folder / "simple-mode.png")
    assert all(simple.getpixel((ROW_END, row[1])) == FIELD for row in (FIRST_BOOT_ROW, SECOND_BOOT_ROW))
    # The fans turn and the temperature graph moves on: their pictures change between two screens.
    first = settled_screen(board)
    board.wait_for_screen(lambda image: image.crop(FAN_PICTURE) != first.crop(FAN_PICTURE), "a turning fan")
    board.wait_for_screen(
        lambda image: image.crop(TEMPERATURE_GRAPH) != first.crop(TEMPERATURE_GRAPH), "a new temperature"
    )

    # The second drive goes first.
    board.drag(SECOND_BOOT_ROW, (865, 446), (865, 416), (865, FIRST_BOOT_ROW[1] - 15))
    settled_screen(board).save(board.folder / "dragged.png")

    open_manual_curve(board)
    stored_curve = fan_chip_curves(board)
    # The lower point goes above the slowest duty at which the fan turns; a lower duty would be saved raised to it.
    board.drag(LOWER_POINT, (LOWER_POINT[0], LOWER_POINT[1] - 15), DRAGGED_LOWER_POINT)
    board.drag(MIDDLE_POINT, (MIDDLE_POINT[0], MIDDLE_POINT[1] - 20), DRAGGED_POINT)
    board.click(*APPLY)
    applied = settled_screen(board)
    applied.save(board.folder / "fan-page.png")
    dragged_curve = fan_chip_curves(board)
    assert dragged_curve["lines"] != stored_curve["lines"] and dragged_curve["bends"] != stored_curve["bends"]
    before = stored(board, "ZFan")

    strike(board, "esc F10")  # setup drops a key that comes while it reads the last one
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_boot()
    device, current = board.wait_for_log(r"loader: file=\S+ device=\S*/Sata\((\w+),\S* BootCurrent=(\w+)").groups()
    assert device == "0x1", (device, current)
    board.stop()
    after = stored(board, "ZFan")
    assert after and after[CPU_FAN_PROFILE_BYTE] == MANUAL_PROFILE
    assert after != before

    # After the reset the manual curve is the one that was dragged.
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    curve = open_manual_curve(board)
    curve.save(board.folder / "after-reset.png")
    assert point_at(curve, DRAGGED_POINT) and not point_at(curve, MIDDLE_POINT)
    assert point_at(curve, DRAGGED_LOWER_POINT) and not point_at(curve, LOWER_POINT)
    # Every point and the line between them are where they were after Apply.
    assert curve.crop(FAN_GRAPH) == applied.crop(FAN_GRAPH)
    # Choosing Manual programs the stored curve, and the controller holds every register of it as after Apply.
    assert fan_chip_curves(board) == dragged_curve
