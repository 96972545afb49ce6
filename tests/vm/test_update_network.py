"""The driver's update stack against servers that we did not write: DHCP from QEMU, dnsmasq and nginx."""

import io
import os
import re
import zipfile
import zlib

import pytest
from programs import DEFAULT_LOADER, guest

from kova.vm.servers import UpdateServers

INDEX = "/pub/KOVA/mb/idx/NIMBO-T610M-W.idx"
NEWEST = "/pub/KOVA/mb/NIMBO0220.zip"
ENTRY = "<version>{}\r\n<release-date>{}\r\n<path>{}\r\n"
IMAGE = os.urandom(40_000) + bytes(200_000)

pytestmark = pytest.mark.skipif(os.geteuid() != 0, reason="a network namespace needs root")


def archive(name, content):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(name, content)
    return data.getvalue()


def index():
    older = ENTRY.format("0219", "8/6/2018", "/pub/KOVA/mb/NIMBO0219.zip")
    return (older + ENTRY.format("0220", "1/2/2019", NEWEST)).encode()


def fetch(board, files, hosts=("update.kova.test",)):
    """Runs the guest against servers with these files; gives its log lines and the web server's requests."""
    board.flash.set_numbers("Timeout", 0)
    board.add_sata_drive({DEFAULT_LOADER: guest("update_fetch")}, port=0)
    with UpdateServers(board.folder, files, hosts) as servers:
        board.launcher = servers.launcher
        board.network = servers.network()
        board.start()
        board.wait_for_log("fetch: done", timeout=max(board.timeout, 300))
        board.stop()
        assert not hosts or "query[A] update.kova.test" in servers.log("dnsmasq.log")
        requests = re.findall(r'"GET (\S+) HTTP/1.1" (\d+)', servers.log("access.log"))
    return re.findall(r"fetch: (.*)", board.log), requests


def test_the_newest_image_comes_over_dhcp_dns_and_http(board):
    lines, requests = fetch(board, {INDEX: index(), NEWEST: archive("NIMBO-T610M-W.CAP", IMAGE)})
    assert lines[1:6] == [
        "lease EFI_SUCCESS 10.0.2.15",
        "resolved EFI_SUCCESS 10.0.2.2",
        "connected EFI_SUCCESS",
        f"index EFI_SUCCESS version 220 at {NEWEST}",
        f"image EFI_SUCCESS size {len(IMAGE)} crc {zlib.crc32(IMAGE):08x} name NIMBO-T610M-W.CAP",
    ]
    assert requests == [(INDEX, "200"), (NEWEST, "200")]


def test_a_missing_index_and_a_damaged_image_end_in_errors(board):
    lines, requests = fetch(board, {})
    assert lines[4] == "index Status Code(FFFFFFFF) version 0 at /"  # the request failed
    assert lines[-1] != "done, EFI_SUCCESS"
    assert requests == [(INDEX, "404")]

    damaged = bytearray(archive("NIMBO-T610M-W.CAP", IMAGE))
    damaged[14] ^= 0xFF  # the member's CRC
    lines, requests = fetch(board, {INDEX: index(), NEWEST: bytes(damaged)})
    assert lines[-2].startswith("image EFI_CRC_ERROR")
    assert requests[-2:] == [(INDEX, "200"), (NEWEST, "200")]  # the log holds both runs


def test_a_silent_resolver_ends_the_lookup_in_time(board):
    lines, requests = fetch(board, {INDEX: index()}, hosts=())
    assert lines[2] == "resolved EFI_TIMEOUT 0.0.0.0"
    assert lines[-1] == "done, EFI_TIMEOUT"
    assert requests == []
    assert "DNS Receive Fail: EFI_TIMEOUT" in board.log  # the receive ran out of time, not the send
