"""What the benchmarks see of the setup screen, and how they wait for it to settle."""

import time

WAY_TO_A_LINK = ["right", "right"]  # from where setup opens, to a tab whose first row opens a page


def view(machine):
    """The prompts' half of the screen below the top bar, where no clock ticks."""
    screen = machine.screenshot()
    return screen.crop((0, 100, screen.width * 2 // 5, screen.height)).tobytes()


def seconds_to_settle(machine, key, quiet=0.4):
    """Until the first look that finds the last change made. A look takes a few milliseconds, more on a larger screen."""
    shown, changed = view(machine), None
    start = looked = time.monotonic()
    machine.press(key, wait=False)
    while changed is None or looked < changed + quiet:
        looked = time.monotonic()
        if (now := view(machine)) != shown:
            shown, changed = now, looked
        if looked > start + machine.timeout:
            raise TimeoutError(f"the screen did not settle after {key!r}")
    return changed - start


def wait_for_logo(machine):
    machine.wait_for_screen(lambda screen: screen.width > 800 and screen.getbbox(), "the logo")
    time.sleep(2)
