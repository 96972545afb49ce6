"""What people come to setup for, from power-on to the next boot."""

import re
from datetime import datetime, timedelta

import pytest
from board_forms import SETUP_BYTES
from programs import DEFAULT_LOADER, bootable, guest
from test_post import add_loaders
from setup_screen import (
    FIELD,
    PAGE,
    SCREEN,
    TAB_MARK_Y,
    ask_for_setup,
    lit_tab,
    prompts,
    settled_screen,
    shows_dialog,
    shows_page,
    strike,
    wait_for_page,
)
from test_boxes import SETTINGS, encoded, enter_wrong_password
from test_forms import SETUP
from test_simple_mode import CONTROL, SWITCH_ALL

WAIT_FOR_EVER = 0xFFFF
SLOT_SPEED = SETUP_BYTES["slotSpeed"]
CLOCK, LAST_MODIFIED = (60, 50), (660, 724)
PRESET_NAME = (865, 285)  # in simple mode; a click moves on to the next preset
TUNING_PRESET = SETUP_BYTES["tuningPreset"]
LIST_LINE, CHANGES = 22, 170  # the height of a line of a dialog's list, and of the six changes below, wrapped to eight

# From the Main tab, where setup starts.
TO_ADVANCED_TAB = "right right"
TO_BOOT_TAB = "right right right right"
TO_PCI_PAGE = f"{TO_ADVANCED_TAB} down down down enter"
TO_SECURITY_PAGE = "end enter"
NEXT_OPTION = "enter down enter"


@pytest.fixture(autouse=True)
def patient_post(board):
    board.flash.set_numbers("Timeout", WAIT_FOR_EVER)


def enter_setup(board):
    ask_for_setup(board)
    return wait_for_page(board)


def wait_for_password_box(board):
    ask_for_setup(board)
    board.wait_for_signal("password-prompt-start")
    board.wait_for_text("Enter Password")


def give_password(board, password):
    board.type(password)
    board.press("enter")
    wait_for_page(board)


def save_and_reset(board):
    """Returns the question, with its list of changes."""
    question = strike(board, "f10")
    board.press("enter")
    board.wait_for_signal("after-save")
    board.wait_for_boot()
    return question


def quit_without_saving(board):
    assert shows_dialog(strike(board, "esc"))
    board.press("enter")


def stored(board, name):
    return next((variable.data for key, variable in board.flash.variables().items() if key[0] == name), None)


def first_list_line(dialog):
    """The box around the first line of a dialog's list."""
    top = next(y for y in range(SCREEN[1] // 4, SCREEN[1]) if dialog.getpixel((740, y)) == FIELD)
    return 235, top + 4, 740, top + 20


def shows_line_of(image, dialog):
    left, top, right, bottom = first_list_line(dialog)
    line = dialog.crop((left, top, right, bottom))
    assert len(line.getcolors()) > 1, "the list is empty"
    return any(image.crop((left, y, right, y + line.height)) == line for y in range(SCREEN[1]))


def test_nothing_of_setup_stays_on_the_screen_of_what_it_boots(board):
    add_loaders(board, "stay")
    board.start()
    assert shows_page(enter_setup(board))
    quit_without_saving(board)
    board.wait_for_log("loader: file=")
    colours = board.screenshot().getcolors()
    assert colours and len(colours) <= 2, "only the loader's line of text on black"
    assert max(colours)[1] == (0, 0, 0)


def test_change_outlives_a_failed_save_and_holds_after_the_reset(board):
    board.flash.add_driver(guest("failing_flash_driver"))
    board.start()
    enter_setup(board)
    before = stored(board, "Setup")
    unchanged = strike(board, f"{TO_PCI_PAGE} end").crop(PAGE)
    changed = strike(board, NEXT_OPTION).crop(PAGE)
    assert changed != unchanged

    assert shows_dialog(strike(board, "f10 enter")) and "flash: write failed" in board.log
    board.wait_for_signal("after-save")
    assert strike(board, "enter").crop(PAGE) == changed
    assert stored(board, "Setup") == before and not stored(board, "BiosEventLog")

    question = save_and_reset(board)
    enter_setup(board)
    assert board.flash.variable("Setup", SETUP) == before[:SLOT_SPEED] + b"\1" + before[SLOT_SPEED + 1 :]
    assert stored(board, "BiosEventLog").decode("utf-16-le").split("\0")[1:] == [
        "Graphics Slot Speed [Auto]->[Gen 1]",
        "",
    ]
    assert strike(board, f"{TO_PCI_PAGE} end").crop(PAGE) == changed
    board.click(*LAST_MODIFIED)
    assert shows_line_of(settled_screen(board), question)


def test_check_box_rules_rows_and_quitting_stores_nothing(board):
    board.add_sata_drive(bootable())
    board.start()
    enter_setup(board)
    before = board.flash.variables()
    assert prompts(strike(board, TO_PCI_PAGE)) == "xxxxx"
    assert prompts(strike(board, "down enter")) == "xxgx"
    assert prompts(strike(board, "f5 enter")) == "xxxxx"
    assert prompts(strike(board, "enter")) == "xxgx"
    strike(board, "esc")
    quit_without_saving(board)
    board.wait_for_log("^loader:")
    assert board.flash.variables() == before and board.log.count("board started") == 1


def test_the_setup_key_pressed_again_while_setup_loads_opens_nothing(board):
    board.start()
    ask_for_setup(board)
    board.wait_for_signal("setup-enter")
    for _ in range(3):
        board.press("f2", wait=False)  # which in setup loads the previous values
    assert not shows_dialog(wait_for_page(board))
    assert shows_dialog(strike(board, "f2"))


def test_keys_and_pointer_reach_eight_tabs_and_the_clock_is_set(board):
    board.start()
    enter_setup(board)
    tabs = {lit_tab(strike(board, key)) for key in ["left"] + 8 * ["right"]}
    assert len(tabs) == 8
    for tab in sorted(tabs):
        board.click(tab, TAB_MARK_Y - 10)
        assert lit_tab(settled_screen(board)) == tab

    board.click(*CLOCK)
    board.wait_for_screen(shows_dialog, "the date and time dialog")
    strike(board, "2 0 3 1 tab 7 tab 4 tab 5 tab 6 tab 7 tab enter")
    clock = board.qemu.command("qom-get", path="/machine", property="rtc-time")
    now = datetime(
        1900 + clock["tm_year"], 1 + clock["tm_mon"], *(clock[f"tm_{part}"] for part in ("mday", "hour", "min", "sec"))
    )
    assert timedelta(0) <= now - datetime(2031, 7, 4, 5, 6, 7) < timedelta(seconds=50)


def test_administrator_password_guards_setup_and_itself(board):
    def fill_in(*passwords):
        return strike(board, " ".join(key for password in passwords for key in [*password, "enter"]) + " enter")

    def stored_password():
        return board.flash.variable("OXAZULSetup", SETTINGS)[40:80]

    board.start()
    enter_setup(board)
    strike(board, f"{TO_SECURITY_PAGE} down enter")
    assert shows_page(fill_in("abc", "abc"))
    save_and_reset(board)
    assert stored_password() == encoded("abc")

    wait_for_password_box(board)
    enter_wrong_password(board, "abd")
    board.press("enter")
    give_password(board, "abc")

    strike(board, f"{TO_SECURITY_PAGE} down enter")
    for not_the_current in "abd", "":
        assert shows_dialog(fill_in(not_the_current, "bad", "bad"))
        strike(board, "enter")
    assert shows_page(fill_in("abc", "new", "new"))
    save_and_reset(board)
    assert stored_password() == encoded("new")


def test_save_lists_a_password_boot_rows_and_the_tuning_and_last_modified_keeps_them(board):
    for port in range(3):
        board.add_sata_drive(bootable(), port=port)
    board.start()
    enter_setup(board)
    strike(board, f"{TO_SECURITY_PAGE} down enter a b c enter a b c enter enter esc")
    strike(board, f"{TO_BOOT_TAB} {NEXT_OPTION} down enter end enter")  # the first two trade places; then one is off
    board.press("F7")
    board.wait_for_screen(lambda image: image.getpixel(SWITCH_ALL) == CONTROL, "simple mode")
    board.click(*PRESET_NAME)  # "Normal" becomes "KOVA Optimal"
    question = save_and_reset(board)
    question.save(board.folder / "save-and-reset.png")
    board.stop()

    assert board.flash.variable("OXAZULSetup", SETTINGS)[40:80] == encoded("abc")
    assert board.flash.variable("Setup", SETUP)[TUNING_PRESET] == 2
    stamp, *lines, end = stored(board, "BiosEventLog").decode("utf-16-le").split("\0")
    assert re.fullmatch(r"\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]", stamp) and end == ""
    assert "Administrator Password [Not Installed]->[Installed]" in lines
    assert "VX System Tuning [Normal]->[KOVA Optimal]" in lines
    # The option that was switched off moved behind the others, and each row that it left has its line.
    rows = [row.groups() for line in lines if (row := re.fullmatch(r"Boot Option #(\d) \[(.+)\]->\[(.+)\]", line))]
    (_, first, second), (_, _, third) = rows[:2]
    assert rows == [("1", first, second), ("2", second, third), ("3", third, "Disabled")], lines
    order = board.flash.numbers("BootOrder")
    switched_off = [number for number in order if not board.flash.variable(f"Boot{number:04X}")[0] & 1]
    assert switched_off == [order[2]]

    board.start()
    wait_for_password_box(board)
    give_password(board, "abc")
    board.click(*LAST_MODIFIED)
    last_modified = settled_screen(board)
    last_modified.save(board.folder / "last-modified.png")
    # Every line that F10 showed, one line lower: the time of the save stands first.
    left, top, right, _ = first_list_line(question)
    assert last_modified.crop((left, top + LIST_LINE, right, top + LIST_LINE + CHANGES)) == question.crop(
        (left, top, right, top + CHANGES)
    )


def test_passwords_with_blanks_are_taken_as_typed_at_both_prompts(board):
    def set_password(row, password):
        strike(board, f"{TO_SECURITY_PAGE} {row} enter")
        for _ in range(2):
            board.type(password)
            strike(board, "enter")
        assert shows_page(strike(board, "enter"))
        save_and_reset(board)

    board.start()
    enter_setup(board)
    set_password("down", "my pass word")
    assert board.flash.variable("OXAZULSetup", SETTINGS)[40:80] == encoded("my pass word")

    wait_for_password_box(board)
    give_password(board, "my pass word")
    board.wait_for_signal("admin-password-given")
    set_password("down down", " a b ")
    assert board.flash.variable("OXAZULSetup", SETTINGS)[:40] == encoded(" a b ")

    board.wait_for_signal("password-prompt-start")  # at power-on, for the user password
    board.wait_for_text("Enter Password")
    board.type(" a b ")
    board.press("enter")
    board.wait_for_signal("user-password-given")
    board.wait_for_signal("before-key-wait")
    assert "password-prompt-failed" not in board.log


def test_user_cannot_change_protected_rows(board):
    passwords = encoded("abc") + encoded("xyz") + b"\1"
    board.flash.set_variable("OXAZULSetup", passwords, SETTINGS)
    # Who gave the user password at power-on is not let into setup at all.
    board.flash.add_driver(guest("password_state_driver"), before_setup=True)
    board.start()
    wait_for_password_box(board)
    give_password(board, "abc")
    before = stored(board, "Setup")

    assert prompts(strike(board, TO_SECURITY_PAGE)).startswith("xxgx")
    assert prompts(strike(board, f"esc {TO_PCI_PAGE}")) == "xgggg"
    for y in range(170, 330, 20):
        board.click(580, y)
    assert prompts(strike(board, "down + space")) == "xgggg"
    save_and_reset(board)
    assert stored(board, "Setup") == before and stored(board, "OXAZULSetup") == passwords


def test_boot_menu_boots_its_choice_and_priorities_hold(board):
    def open_boot_menu():
        board.wait_for_signal("before-key-wait")
        board.press("f8")
        board.wait_for_screen(shows_dialog, "the boot menu")

    def booted_port():
        return int(board.wait_for_log(r"^loader: .*Sata\(0x(\w+)")[1], 16)

    for _ in range(3):
        board.add_sata_drive(bootable())
    board.start()
    open_boot_menu()
    first, second, third = board.flash.numbers("BootOrder")
    strike(board, "down down")
    board.press("enter")
    assert booted_port() == 2

    board.reset()
    open_boot_menu()
    strike(board, "down down down")  # to "Enter Setup"
    board.press("enter")
    wait_for_page(board)
    strike(board, f"{TO_BOOT_TAB} {NEXT_OPTION}")
    save_and_reset(board)
    board.stop()
    assert board.flash.numbers("BootOrder") == [second, first, third]
    board.flash.set_numbers("Timeout", 0)
    board.start()
    assert booted_port() == 1


def test_pages_of_the_firmware_open_and_keep_a_setting(board):
    name = "iqn.2026-01.a"
    board.start()
    enter_setup(board)
    strike(board, f"{TO_ADVANCED_TAB} end")
    # From the last: iSCSI, the platform, RAM disks, driver health and secure boot.
    pages = []
    for _ in range(5):
        pages.append(prompts(strike(board, "enter")))
        strike(board, "esc up")
    assert pages == ["xxxxx", "xgxxx", "xxxxxx", "x", "xxgxx"]

    empty = strike(board, "end enter").crop(PAGE)
    named = strike(board, f"down {' '.join(name)} enter up").crop(PAGE)
    assert named != empty
    save_and_reset(board)
    enter_setup(board)
    assert stored(board, "I_NAME") == name.encode() + b"\0"
    assert strike(board, f"{TO_ADVANCED_TAB} end enter").crop(PAGE) == named


def test_another_program_has_its_form_shown(board):
    board.add_sata_drive({DEFAULT_LOADER: guest("send_form")})
    board.flash.set_numbers("Timeout", 0)
    board.start()
    form = wait_for_page(board)
    assert prompts(form) == "gxxx" and lit_tab(strike(board, "right")) == lit_tab(form)
    assert "send form: returned" not in board.log
    quit_without_saving(board)
    board.wait_for_log("send form: returned EFI_SUCCESS")
    board.wait_for_signal("first-boot-attempted")
    board.wait_for_screen(lambda image: shows_page(image) and lit_tab(image) != lit_tab(form), "the board's own pages")
