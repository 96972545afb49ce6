"""The driver's own share of a wait, from the steps that it marks in the log under the board's "timeline" switch."""

import re

LINE = re.compile(r"^timeline (\d+) us (.+)$", re.MULTILINE)

# The spans of power-on in which the driver runs; between them the firmware and the other drivers do.
POWER_ON_SPANS = [
    ("entry", "protocols installed"),
    ("consoles ready", "POST screen drawn"),
    ("handshake", "loader started"),
]
SETUP_ENTRY_SPANS = [("setup key", "screen settled")]


def steps(log):
    """The steps in the order marked, as (name, seconds since the machine's reset)."""
    return [(name, int(microseconds) / 1e6) for microseconds, name in LINE.findall(log)]


def share(log, spans):
    """Seconds of the driver's own in the spans, each from the first mark of its start to the next mark of its end."""
    marked = steps(log)
    total = 0
    for start, end in spans:
        begun = next(index for index, (name, _) in enumerate(marked) if name == start)
        ended = next(index for index in range(begun, len(marked)) if marked[index][0] == end)
        total += marked[ended][1] - marked[begun][1]
    return total
