"""The driver's update stack against servers that we did not write: DHCP from QEMU, dnsmasq and nginx, and a PPPoE
access concentrator made of pppoe-server and pppd."""

import io
import os
import re
import zipfile
import zlib

import pytest
from programs import DEFAULT_LOADER, guest

from kova.vm.pppoe_peer import PppoePeer, pppoe_available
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


def fetch(board, files, hosts=("update.kova.test",), **web):
    """Runs the guest against servers with these files; gives its log lines and the web server's requests."""
    board.flash.set_numbers("Timeout", 0)
    board.add_sata_drive({DEFAULT_LOADER: guest("update_fetch")}, port=0)
    with UpdateServers(board.folder, files, hosts, **web) as servers:
        board.launcher = servers.launcher
        board.network = servers.network()
        board.start()
        board.wait_for_log("fetch: done", timeout=max(board.timeout, 300))
        board.stop()
        assert not hosts or "query[A] update.kova.test" in servers.log("dnsmasq.log")
        requests = servers.requests()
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


@pytest.mark.parametrize(
    "web, reason",
    [
        (dict(keep_alive=False), "the server said Connection: close"),
        (dict(web="busybox", gzipped=[INDEX]), "the server said Connection: close"),
    ],
    ids=["nginx-without-keep-alive", "busybox-gzipping-the-index"],
)
def test_servers_that_close_after_each_reply_or_compress_give_the_image(board, web, reason):
    lines, requests = fetch(board, served(), **web)
    assert lines[4:6] == [
        f"index EFI_SUCCESS version 220 at {NEWEST}",
        f"image EFI_SUCCESS size {len(IMAGE)} crc {zlib.crc32(IMAGE):08x} name NIMBO-T610M-W.CAP",
    ]
    assert requests == [(INDEX, "200"), (NEWEST, "200")]
    assert f"HTTP: a new connection, as {reason}" in board.log
    assert ("HTTP: " in board.log and " bytes inflated to " in board.log) == bool(web.get("gzipped"))


def test_a_silent_server_ends_the_download_in_time(board):
    lines, requests = fetch(board, served(), silent=[NEWEST])
    assert lines[4] == f"index EFI_SUCCESS version 220 at {NEWEST}"
    assert lines[5].startswith("image EFI_TIMEOUT"), lines[5]
    assert lines[-1] == "done, EFI_TIMEOUT"
    assert "HTTP server silent" in board.log


def test_a_silent_resolver_ends_the_lookup_in_time(board):
    lines, requests = fetch(board, {INDEX: index()}, hosts=())
    assert lines[2] == "resolved EFI_TIMEOUT 0.0.0.0"
    assert lines[-1] == "done, EFI_TIMEOUT"
    assert requests == []
    assert "DNS Receive Fail: EFI_TIMEOUT" in board.log  # the receive ran out of time, not the send


# Chosen here, so that the board's log can be searched for them.
ACCOUNT = ("kova-dsl-4711", "Tr0ub4dor-88")
FETCH_VENDOR = "5E0B3C43-2F44-4D8B-9A3E-6C1D07F2A9B1"
needs_pppoe = pytest.mark.skipif(not pppoe_available(), reason="needs Debian's kernel, pppoe and ppp")


def fetch_over_pppoe(board, peer, login=ACCOUNT):
    """Runs the guest over the concentrator with this login; gives its log lines."""
    board.flash.set_numbers("Timeout", 0)
    board.flash.set_variable("FetchOverPppoe", f"{login[0]}\0{login[1]}\0".encode(), vendor=FETCH_VENDOR)
    board.add_sata_drive({DEFAULT_LOADER: guest("update_fetch")}, port=0)
    board.launcher = peer.launcher
    board.network = peer.network()
    board.start()
    board.wait_for_log("fetch: done", timeout=max(board.timeout, 300))
    board.stop()
    for secret in login:
        assert secret not in board.log, "the login must stay out of the debug log"
    name, password = (len(part) for part in login)
    for length in 8 + name + password, 23 + name:  # of a PAP request and of a CHAP response
        assert f"length {length}\n" not in board.log, "nor may the length of an authentication frame"
    return re.findall(r"fetch: (.*)", board.log)


def reached_the_image(lines, peer, resolver="10.0.2.2"):
    """The board's own address is the one that the concentrator gave this session."""
    assert lines[1:5] == [
        "discovery EFI_SUCCESS",
        f"session EFI_SUCCESS {peer.board_address()}",
        f"session resolver EFI_SUCCESS {resolver}",
        "resolved EFI_SUCCESS 10.0.2.2",
    ]
    assert lines[5:8] == [
        "connected EFI_SUCCESS",
        f"index EFI_SUCCESS version 220 at {NEWEST}",
        f"image EFI_SUCCESS size {len(IMAGE)} crc {zlib.crc32(IMAGE):08x} name NIMBO-T610M-W.CAP",
    ]
    assert lines[-3:] == [
        "stopped EFI_SUCCESS",
        "left 0 managed-network and 0 IP4 children",
        "done, EFI_SUCCESS",
    ]


def served():
    return {INDEX: index(), NEWEST: archive("NIMBO-T610M-W.CAP", IMAGE)}


@needs_pppoe
def test_pppoe_with_pap_reaches_the_image_without_offered_resolvers_and_a_wrong_name_fails(board):
    with PppoePeer(board.folder, served(), secrets=[ACCOUNT], auth="pap", resolvers=False) as peer:
        reached_the_image(fetch_over_pppoe(board, peer), peer, resolver="0.0.0.0")
        log = peer.log()

        lines = fetch_over_pppoe(board, peer, ("somebody-else", ACCOUNT[1]))
        assert lines[1:3] == ["discovery EFI_SUCCESS", "session EFI_INVALID_PARAMETER 0.0.0.0"]
        assert "PAP_FAIL" in board.log
        assert "PAP peer authentication failed" in peer.log()
    assert f'user="{ACCOUNT[0]}"' in log and "PAP peer authentication succeeded" in log
    # Once the resolvers are refused, the board asks for its address alone.
    # pppd writes each line twice, to its own log and through syslog, and the two may run into one another: each
    # packet counts once, where it first shows.
    packets = dict.fromkeys(re.findall(r"((?:sent|rcvd) \[IPCP Conf\w+) id=(0x\w+) ([^\]]*)\]", log))
    ipcp = [(kind, options) for kind, _, options in packets]
    refused = ipcp.index(("sent [IPCP ConfRej", "<ms-dns1 0.0.0.0> <ms-dns2 0.0.0.0>"))
    assert ipcp[refused + 1] == ("rcvd [IPCP ConfReq", "<addr 0.0.0.0>")
    assert "query[A] update.kova.test" in log
    assert re.findall(r'"GET (\S+) HTTP/1.1" (\d+)', log) == [(INDEX, "200"), (NEWEST, "200")]


@needs_pppoe
def test_pppoe_with_chap_reaches_the_image_and_a_wrong_password_fails(board):
    with PppoePeer(board.folder, served(), secrets=[ACCOUNT], auth="chap") as peer:
        reached_the_image(fetch_over_pppoe(board, peer), peer)
        assert "CHAP Success" in peer.log()

        lines = fetch_over_pppoe(board, peer, (ACCOUNT[0], "not-the-password"))
        assert lines[1] == "discovery EFI_SUCCESS"
        assert lines[2] == "session EFI_INVALID_PARAMETER 0.0.0.0"
        assert lines[-1] == "done, EFI_INVALID_PARAMETER"
        assert "CHAP_FAIL" in board.log
        assert "CHAP Failure" in peer.log()


@needs_pppoe
def test_pppoe_without_a_concentrator_fails_discovery(board):
    with PppoePeer(board.folder, {}, serve=False) as peer:
        lines = fetch_over_pppoe(board, peer)
    assert lines[1] == "discovery EFI_UNSUPPORTED"
    assert lines[-2:] == ["left 0 managed-network and 0 IP4 children", "done, EFI_UNSUPPORTED"]
    assert board.log.count("PPPOE Debug Message:sending PADI") == 5
