"""Random keys and pointer on real firmware: no CPU exception, and setup still answers. KOVA_VM_ENDURANCE_SECONDS makes
it run longer, KOVA_VM_ENDURANCE_SEED another way."""

import os
import random
import time

from kova.vm.machine import MachineError
from setup_screen import ask_for_setup, shows_dialog, shows_page, wait_for_page

SECONDS = float(os.environ.get("KOVA_VM_ENDURANCE_SECONDS", 60))
SEED = int(os.environ.get("KOVA_VM_ENDURANCE_SEED", 1))
SCREEN = (1024, 768)
# F10 would save and leave; everything else that setup reacts to, and a few letters.
KEYS = (
    "up down left right home end pageup pagedown insert delete enter escape tab backspace space "
    "f1 f2 f3 f5 f6 f7 f8 f9 f11 f12 shift-tab + - a z 5"
).split()
BUTTONS = ("left", "right", "wheel-up", "wheel-down")
INPUT_TIMEOUT = 20  # seconds for the firmware to take one input


def act(board, chance):
    """One key, or a move, click or drag of the pointer."""
    choice = chance.random()
    if choice < 0.6:
        board.press(chance.choice(KEYS))
        return
    point = (chance.randrange(SCREEN[0]), chance.randrange(SCREEN[1]))
    if choice < 0.75:
        board.move_pointer(*point)
    elif choice < 0.92:
        board.click(*point, button=chance.choice(BUTTONS))
    else:
        board.drag(point, (chance.randrange(SCREEN[0]), chance.randrange(SCREEN[1])))


def in_setup(board):
    log = board.log
    return log.rfind("signal setup-enter") > log.rfind("signal setup-exit")


def test_random_input_raises_no_exception_and_setup_still_answers(board):
    chance = random.Random(SEED)
    board.start()
    ask_for_setup(board)
    wait_for_page(board)
    steps = unanswered = 0
    end = time.monotonic() + SECONDS
    patience, board.timeout = board.timeout, INPUT_TIMEOUT
    while time.monotonic() < end:
        try:
            act(board, chance)  # each waits until the firmware has taken it
        except MachineError:
            board.check()  # a CPU exception fails the test here
            unanswered += 1  # else the input left setup, and the firmware is busy booting or waits for a key
        steps += 1
    board.check()
    print(f"{steps} random inputs in {SECONDS:.0f} s, seed {SEED}, {unanswered} not taken")
    # Setup still answers, or comes back after a reset when the input left it.
    board.timeout = patience
    if not in_setup(board):
        board.reset()
        ask_for_setup(board)
    board.press("escape")
    board.wait_for_screen(lambda image: shows_page(image) or shows_dialog(image), "a page or dialog of setup")
