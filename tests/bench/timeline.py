"""The driver's own share of a wait, from the steps that it marks in the log under the board's "timeline" switch."""

import re

LINE = re.compile(r"^timeline (\d+) us (.+)$", re.MULTILINE)

# The spans of power-on in which the driver runs; between them the firmware and the other drivers do.
POWER_ON_SPANS = [
    ("entry", "protocols installed"),
    ("consoles ready", "POST screen drawn"),
    ("handshake", "loader started"),
]
# A key pressed before the handshake waits for it; setup starts from whichever comes later.
SETUP_ENTRY_SPANS = [(("setup key", "handshake"), "screen settled")]


def wait_for_step(machine, name):
    machine.wait_for_log(rf"^timeline \d+ us {name}$")


def steps(log):
    """The steps in the order marked, as (name, seconds since the machine's reset)."""
    return [(name, int(microseconds) / 1e6) for microseconds, name in LINE.findall(log)]


def share(log, spans):
    """Seconds of the driver's own in the spans, each from the first mark of its start to the next mark of its end.

    A start may name several steps: the span then starts at the latest of their first marks.
    """
    marked = steps(log)
    total = 0
    for starts, end in spans:
        starts = (starts,) if isinstance(starts, str) else starts
        begun = max(next(index for index, (name, _) in enumerate(marked) if name == start) for start in starts)
        ended = next(index for index in range(begun, len(marked)) if marked[index][0] == end)
        total += marked[ended][1] - marked[begun][1]
    return total
