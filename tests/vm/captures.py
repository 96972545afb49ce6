"""What Debian's tshark reads in a capture of the board's card (QEMU's filter-dump)."""

import subprocess


def tshark(capture, display_filter, *fields):
    """The frames that pass the filter, as tuples of the fields, in the order of the capture."""
    command = ["tshark", "-r", str(capture), "-Y", display_filter, "-T", "fields", "-E", "separator=\t"]
    for field in ("frame.number", *fields):
        command += ["-e", field]
    listed = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    return [tuple(line.split("\t")) for line in listed.splitlines()]


def assert_well_formed(capture):
    malformed = tshark(capture, "_ws.malformed || _ws.expert.severity == error", "_ws.col.Info")
    assert not malformed, f"malformed frames: {malformed}"


def assert_board_closes_every_connection(capture, board):
    """Every TCP connection that the board opened sees a FIN from it."""
    opened = {
        stream
        for _, stream in tshark(capture, f"tcp.flags.syn == 1 && tcp.flags.ack == 0 && ip.src == {board}", "tcp.stream")
    }
    closed = {stream for _, stream in tshark(capture, f"tcp.flags.fin == 1 && ip.src == {board}", "tcp.stream")}
    assert opened, "no connection in the capture"
    assert opened <= closed, f"connections without our FIN: {sorted(opened - closed)}"


def frame_number(row):
    return int(row[0])
