"""The internet update from the utility, against dnsmasq and nginx in a network namespace of their own."""

import os
import time
from uuid import UUID

import pytest
from board_forms import SETUP_BYTES
from captures import assert_board_closes_every_connection, assert_well_formed, frame_number, tshark
from programs import guest
from setup_screen import settled_screen, shows_dialog, strike
from test_flash_checker import signed, volume_of
from test_update_network import archive, needs_pppoe
from test_update_utility import ENTER_UPDATE

from kova import capsule
from kova.vm.pppoe_peer import BOARD_MAC, BOARD_SIDE, PEER_MAC, PppoePeer
from kova.vm.servers import UpdateServers

INDEX = "/pub/KOVA/mb/idx/AM4/private/NIMBO-T610M-W.idx"  # a board without the factory flag asks here
NEWEST = "/pub/KOVA/mb/NIMBO0220.zip"
NETWORK_STACK = UUID("d1405d16-7afc-4695-bb12-41459d3695a2")
SETUP = UUID("ec87d643-eba4-4bb5-a1e5-3f3e36b20da9")
NETWORK_ROM = SETUP_BYTES["networkRom"]  # lets the network stack run
HOSTS = ("upload.kova.test",)
LONG = 600

pytestmark = pytest.mark.skipif(os.geteuid() != 0, reason="a network namespace needs root")


def index(version, path=NEWEST):
    return f"<version>{version}\r\n<release-date>1/2/2019\r\n<path>{path}\r\n".encode()


def serve(board, servers):
    board.launcher = servers.launcher
    board.network = servers.network()


def open_internet_update(board):
    """Boots into the utility and takes the internet in the update-method dialog; gives the screen that follows."""
    board.flash.set_variable("EnterVxUpdate", b"\x01", vendor=ENTER_UPDATE)
    board.start()
    method = board.wait_for_screen(shows_dialog, "the update-method dialog")
    strike(board, "right enter enter")
    return board.wait_for_screen(lambda image: shows_dialog(image) and image != method, "the internet road")


def answer(board, keys, what, timeout=LONG):
    """Presses the keys, and gives the next dialog once it stands still. The last key may start a connection, which
    holds setup up until it is made, so only the keys before it wait for setup."""
    before = settled_screen(board)
    *leading, last = keys.split()
    for key in leading:
        strike(board, key)
    board.press(last)
    board.wait_for_screen(lambda image: shows_dialog(image) and image != before, what, timeout=timeout)
    return settled_screen(board)


def test_the_network_is_switched_on_once_then_dhcp_brings_the_newer_image_that_the_next_boot_runs(board):
    board.flash.add_driver(guest("image_checker_driver"))  # logs what the running checker says of its firmware
    new = signed(board, version="2.20", build=".NT")
    files = {INDEX: index("0220"), NEWEST: archive("NIMBO-T610M-W.CAP", new)}
    with UpdateServers(board.folder, files, HOSTS) as servers:
        serve(board, servers)
        open_internet_update(board).save(board.folder / "enable_question.png")
        board.press("enter")  # Yes
        board.wait_for_screen(lambda image: not shows_dialog(image), "the reset")
        board.wait_for_screen(shows_dialog, "the utility again")
        board.stop()
        assert board.flash.variable("NetworkStackVar", NETWORK_STACK)[0] == 1
        assert board.flash.variable("EnterVxUpdate", ENTER_UPDATE) == b"\x00"  # entered once
        assert "GET " not in servers.log("access.log")

        capture = board.folder / "dhcp.pcap"
        board.network = servers.network(capture)
        types = open_internet_update(board)
        types.save(board.folder / "connection_types.png")
        offer = answer(board, "enter enter", "the offer")
        offer.save(board.folder / "offer.png")
        board.wait_for_log("Internet update: index EFI_SUCCESS")
        assert "query[A] upload.kova.test" in servers.log("dnsmasq.log")
        time.sleep(10)  # the user reads the offer

        board.press("enter")
        board.wait_for_log(f"Internet update: download EFI_SUCCESS, {len(new)} bytes")
        board.wait_for_log("Firmware update: image check EFI_SUCCESS")
        question = settled_screen(board)
        assert shows_dialog(question)
        question.save(board.folder / "update_question.png")
        board.press("enter")
        board.wait_for_boot()  # the success message's timer resets
        board.stop()
        assert volume_of(board) == new[capsule.IMAGE_OFFSET : -64]
        assert_well_formed(capture)
        assert_board_closes_every_connection(capture, BOARD_SIDE)
        board.flash.set_variable("EnterVxUpdate", b"\x01", vendor=ENTER_UPDATE)
        board.start()
        board.wait_for_log("checker: running KOVA-VB1 2.20.NT")


def panel(image):
    """The network dialog's panel, without the page behind it."""
    return image.crop((256, 229, 768, 569))


def download(board, outcome):
    """Takes the offer, and gives the message that ends the download."""
    board.press("enter")
    board.wait_for_log(rf"Internet update: download {outcome}")
    screen = settled_screen(board)
    assert shows_dialog(screen)
    return screen


BAR = (240, 128, 64)  # the fill of the progress box's bar


def bar_length(image):
    """How much of the progress bar is filled, in pixels of the screen."""
    return sum(count for count, colour in image.convert("RGB").getcolors(1 << 20) if colour == BAR)


def watch_download(board, offer):
    """Takes the offer, and gives each new look of the screen until the download ends."""
    downloads = board.log.count("Internet update: download")
    board.press("enter")
    frames = [offer]
    deadline = time.monotonic() + LONG
    while board.log.count("Internet update: download") == downloads:
        assert time.monotonic() < deadline, "the download did not end"
        image = board.screenshot()
        if image != frames[-1]:
            frames.append(image)
    return frames[1:]


def enable_network(board):
    """What the utility's question would have switched on, after a first boot that stored the settings."""
    board.flash.set_variable("EnterVxUpdate", b"\x01", vendor=ENTER_UPDATE)
    board.start()
    board.wait_for_screen(shows_dialog, "the update-method dialog")
    board.stop()
    setup = bytearray(board.flash.variable("Setup", SETUP))
    setup[NETWORK_ROM] = 6
    board.flash.set_variable("Setup", setup, vendor=SETUP)
    board.flash.set_variable("NetworkStackVar", b"\x01" + bytes(7), vendor=NETWORK_STACK)


def click_internet_button(board, what):
    """The utility page's internet button, which starts the road again."""
    before = settled_screen(board)
    board.click(150, 242)
    board.wait_for_screen(lambda image: shows_dialog(image) and image != before, what, timeout=LONG)
    return settled_screen(board)


def test_an_old_or_missing_index_a_bad_download_a_silent_server_and_a_cut_connection_end_in_messages(board):
    enable_network(board)
    before = volume_of(board)
    good = signed(board, version="2.20", build=".NT")
    files = {INDEX: index("0100")}  # the running firmware, 1.00.B1
    with UpdateServers(board.folder, files, HOSTS) as servers:
        www = servers.folder / "www"

        def put(path, content):
            (www / path.lstrip("/")).write_bytes(content)

        serve(board, servers)
        open_internet_update(board)
        answer(board, "enter enter", "up to date").save(board.folder / "up_to_date.png")
        board.press("enter")

        put(INDEX, index("0220"))  # its image is missing; the connection is still up
        note = click_internet_button(board, "the offer over the open connection")
        missing = download(board, "")  # the server says 404
        missing.save(board.folder / "no_image.png")
        board.press("enter")

        damaged = bytearray(archive("NIMBO-T610M-W.CAP", good))
        damaged[14] ^= 0xFF  # the member's CRC
        put(NEWEST, bytes(damaged))
        click_internet_button(board, "the connection types again")
        assert panel(answer(board, "enter enter", "the offer again")) == panel(note)
        assert panel(download(board, "EFI_CRC_ERROR")) == panel(missing)
        board.press("enter")

        put(NEWEST, archive("NIMBO-T610M-W.CAP", os.urandom(len(good))))  # which does not shrink in the archive
        click_internet_button(board, "the connection types")
        offer = answer(board, "enter enter", "the offer")
        bars = [length for length in map(bar_length, watch_download(board, offer)) if length]
        assert len(set(bars)) >= 3 and bars == sorted(bars), bars  # the bar moves, and only forwards
        board.wait_for_log("Internet update: download EFI_SUCCESS")
        board.wait_for_log("Firmware update: image check")
        unsigned = settled_screen(board)
        unsigned.save(board.folder / "unsigned.png")
        assert shows_dialog(unsigned) and panel(unsigned) != panel(missing)
        board.press("enter")

        (www / INDEX.lstrip("/")).unlink()
        board.wait_for_screen(lambda image: not shows_dialog(image), "the utility")
        no_index = click_internet_button(board, "no index, over the connection that is still up")
        no_index.save(board.folder / "no_index.png")
        assert panel(no_index) == panel(missing)
        board.press("enter")

        requests = servers.log("access.log")
        put(INDEX, index("0220"))
        board.wait_for_screen(lambda image: not shows_dialog(image), "the utility")
        click_internet_button(board, "the connection types")
        answer(board, "enter enter", "the offer")
        servers.silence_web_server()
        silent = download(board, "EFI_TIMEOUT")  # the line's fault, not the file's
        assert "HTTP server silent" in board.log
        assert panel(silent) != panel(missing)
        servers.silence_web_server(False)
        board.press("enter")

        board.wait_for_screen(lambda image: not shows_dialog(image), "the utility")
        click_internet_button(board, "the connection types")
        answer(board, "enter enter", "the offer")
        servers.stop_web_server()  # which cuts the connection that the download would use
        assert panel(download(board, "")) == panel(missing)
        board.press("enter")
        board.wait_for_screen(lambda image: not shows_dialog(image), "the utility")
        assert "Update successfully" not in board.log
        board.stop()
    assert volume_of(board) == before
    assert requests.count(f"GET {NEWEST} ") == 3 and requests.count(f"GET {INDEX} ") == 5


NEW_CONNECTION = "HTTP: a new connection, as "
SERVERS = {
    # nginx ends a kept connection after 5 s, as Apache does by default, while the user reads the offer.
    "nginx-keeping-5s": (dict(keep_alive=5), NEW_CONNECTION + "the server closed the connection"),
    "busybox": (dict(web="busybox"), NEW_CONNECTION + "the server said Connection: close"),
    "nginx-gzipping-the-index": (dict(gzipped=[INDEX]), " bytes inflated to "),
}


@pytest.mark.parametrize("web, logged", SERVERS.values(), ids=SERVERS.keys())
def test_a_full_update_comes_from_the_servers_that_people_run(board, web, logged):
    board.flash.add_driver(guest("image_checker_driver"))
    enable_network(board)
    new = signed(board, version="2.20", build=".NT")
    files = {INDEX: index("0220"), NEWEST: archive("NIMBO-T610M-W.CAP", new)}
    capture = board.folder / "update.pcap"
    with UpdateServers(board.folder, files, HOSTS, **web) as servers:
        board.launcher = servers.launcher
        board.network = servers.network(capture)
        open_internet_update(board)
        answer(board, "enter enter", "the offer")
        board.wait_for_log("Internet update: index EFI_SUCCESS")
        time.sleep(10)  # the user reads the offer, as long as people do
        board.press("enter")
        board.wait_for_log(f"Internet update: download EFI_SUCCESS, {len(new)} bytes")
        board.wait_for_log("Firmware update: image check EFI_SUCCESS")
        settled_screen(board)
        board.press("enter")
        board.wait_for_boot()
        board.stop()
        assert servers.requests() == [(INDEX, "200"), (NEWEST, "200")]
        assert logged in board.log
        assert_well_formed(capture)
        assert_board_closes_every_connection(capture, BOARD_SIDE)
        assert volume_of(board) == new[capsule.IMAGE_OFFSET : -64]
        board.flash.set_variable("EnterVxUpdate", b"\x01", vendor=ENTER_UPDATE)
        board.start()
        board.wait_for_log("checker: running KOVA-VB1 2.20.NT")


def test_a_trickling_server_ends_in_the_connection_message_and_esc_stops_a_download(board):
    enable_network(board)
    before = volume_of(board)
    slow = "/pub/KOVA/mb/NIMBO0221.zip"
    files = {INDEX: index("0220"), slow: archive("NIMBO-T610M-W.CAP", os.urandom(600_000))}
    with UpdateServers(board.folder, files, HOSTS, trickling=[NEWEST], rates={slow: "20k"}) as servers:
        serve(board, servers)
        open_internet_update(board)
        answer(board, "enter enter", "the offer")
        started = time.monotonic()
        trickled = download(board, "EFI_TIMEOUT")
        assert time.monotonic() - started < 90
        trickled.save(board.folder / "trickled.png")
        assert "the transfer has stalled" in board.log
        board.press("enter")
        board.wait_for_screen(lambda image: not shows_dialog(image), "the utility")

        servers.put(INDEX, index("0221", slow))
        click_internet_button(board, "the connection types")  # the connection went down with the message
        offer = answer(board, "enter enter", "the offer of the slow image")
        board.press("enter")
        board.wait_for_screen(lambda image: bar_length(image) > 0, "the download under way")
        pressed = time.monotonic()
        board.press("esc")
        board.wait_for_log("Internet update: download EFI_ABORTED")
        assert time.monotonic() - pressed < 1
        assert panel(settled_screen(board)) == panel(offer)  # which stands for another try
        board.stop()
    assert "Update successfully" not in board.log and "Firmware update:" not in board.log
    assert volume_of(board) == before


def test_fixed_addresses_reach_the_same_offer(board):
    enable_network(board)
    with UpdateServers(board.folder, {INDEX: index("0220")}, HOSTS) as servers:
        serve(board, servers)
        types = open_internet_update(board)
        fixed = answer(board, "right right enter enter", "the fixed addresses")
        assert fixed != types
        for address in ("10.0.2.15", "255.255.255.0", "10.0.2.2", "10.0.2.2"):
            for octet in address.split("."):
                strike(board, " ".join(octet) + " down")
        settled_screen(board).save(board.folder / "fixed_addresses.png")
        offer = answer(board, "right enter", "the offer")
        offer.save(board.folder / "fixed_offer.png")
        board.wait_for_log("Internet update: index EFI_SUCCESS")
        assert "Cable_Init" not in board.log  # no DHCP
        assert "query[A] upload.kova.test" in servers.log("dnsmasq.log")


# Chosen here, so that the board's log can be searched for them.
ACCOUNT = ("kova-dsl-4711", "Tr0ub4dor-88")


def log_in_over_pppoe(board, login):
    """Boots into the utility, takes PPPoE and types the login; gives the screen that ends the connection."""
    open_internet_update(board)
    logins = answer(board, "right enter enter", "the PPPoE login")
    for field in login:
        strike(board, " ".join(field))
        strike(board, "down")
    strike(board, "right").save(board.folder / "pppoe_login.png")
    return logins, answer(board, "enter", "the end of the connection")


def kept_out_of_the_log(board, *logins):
    for login in logins:
        for secret in login:
            assert secret not in board.log, "the login must stay out of the debug log"


@needs_pppoe
def test_pppoe_with_pap_reaches_the_offer_and_a_wrong_password_or_no_server_fails(board):
    enable_network(board)
    wrong = (ACCOUNT[0], "not-the-password")
    with PppoePeer(board.folder, {}, serve=False) as nobody:
        board.launcher = nobody.launcher
        board.network = nobody.network()
        _, unanswered = log_in_over_pppoe(board, ACCOUNT)
        board.stop()
    assert "Discovery fail" in board.log and "Internet update: index" not in board.log
    kept_out_of_the_log(board, ACCOUNT)

    with PppoePeer(board.folder, {INDEX: index("0220")}, HOSTS, secrets=[ACCOUNT], auth="pap") as peer:
        board.launcher = peer.launcher
        board.network = peer.network()
        logins, offer = log_in_over_pppoe(board, ACCOUNT)
        logins.save(board.folder / "pppoe_panel.png")
        offer.save(board.folder / "pppoe_offer.png")
        board.wait_for_log("Internet update: index EFI_SUCCESS")
        board.stop()
        kept_out_of_the_log(board, ACCOUNT)
        assert f"PAP peer authentication succeeded for {ACCOUNT[0]}" in peer.log()
        assert f"GET {INDEX} " in peer.log()

        _, failed = log_in_over_pppoe(board, wrong)
        failed.save(board.folder / "pppoe_failed.png")
        board.stop()
    assert "Internet update: index" not in board.log  # the wrong password never got that far
    assert panel(failed) == panel(unanswered) != panel(offer)
    kept_out_of_the_log(board, wrong)


@needs_pppoe
def test_pppoe_with_chap_reaches_the_offer(board):
    enable_network(board)
    with PppoePeer(board.folder, {INDEX: index("0220")}, HOSTS, secrets=[ACCOUNT], auth="chap") as peer:
        board.launcher = peer.launcher
        board.network = peer.network()
        _, offer = log_in_over_pppoe(board, ACCOUNT)
        offer.save(board.folder / "chap_offer.png")
        board.wait_for_log("Internet update: index EFI_SUCCESS")
        board.stop()
        assert "sent [CHAP Success " in peer.log()
    kept_out_of_the_log(board, ACCOUNT)


def assert_board_ends_the_session(capture, peer_log, address):
    """PPP ends, then PPPoE, after the last of our FINs; nothing of IPv4 leaves the session."""
    fins = tshark(capture, f"tcp.flags.fin == 1 && ip.src == {address}")
    terminate = tshark(capture, f"lcp && ppp.code == 5 && eth.src == {BOARD_MAC}")
    padt = tshark(capture, f"pppoe.code == 0xa7 && eth.src == {BOARD_MAC}")
    assert fins and terminate and padt, (fins, terminate, padt)
    assert frame_number(fins[-1]) < frame_number(terminate[-1]) < frame_number(padt[-1])
    assert not tshark(capture, f"eth.type == 0x0800 && eth.src == {BOARD_MAC}")
    assert "rcvd [LCP TermReq" in peer_log


def update_over_pppoe(board, peer, capture):
    """Logs in, takes the offer and says Yes; gives once the board has reset."""
    board.launcher = peer.launcher
    board.network = peer.network(capture)
    log_in_over_pppoe(board, ACCOUNT)
    board.wait_for_log("Internet update: index EFI_SUCCESS")
    time.sleep(10)  # the user reads the offer
    board.press("enter")
    board.wait_for_log(r"Internet update: download EFI_SUCCESS")
    board.wait_for_log("Firmware update: image check EFI_SUCCESS")
    settled_screen(board)
    board.press("enter")
    board.wait_for_boot()
    board.stop()


def pppoe_update(board, capture, **peer_options):
    """A whole update over PPPoE with PAP, flashed and checked; gives the concentrator's log and its requests."""
    enable_network(board)
    new = signed(board, version="2.20", build=".NT")
    files = {INDEX: index("0220"), NEWEST: archive("NIMBO-T610M-W.CAP", new)}
    with PppoePeer(board.folder, files, HOSTS, secrets=[ACCOUNT], auth="pap", **peer_options) as peer:
        update_over_pppoe(board, peer, capture)
        requests, log, address = peer.requests(), peer.log(), peer.board_address()
    assert volume_of(board) == new[capsule.IMAGE_OFFSET : -64]
    assert_well_formed(capture)
    assert_board_closes_every_connection(capture, address)
    assert_board_ends_the_session(capture, log, address)
    return log, requests, address


@needs_pppoe
def test_pppoe_with_pap_brings_the_newer_image_and_ends_its_connections_and_session_before_the_reset(board):
    capture = board.folder / "pppoe.pcap"
    log, _, address = pppoe_update(board, capture)
    assert f"GET {NEWEST} " in log

    # Each card sends with its own address. Which side sent a frame shows in its kind, which only one side sends.
    for kind, source, destination in [
        ("pppoe.code == 0x09", BOARD_MAC, "ff:ff:ff:ff:ff:ff"),  # PADI
        ("pppoe.code == 0x19", BOARD_MAC, PEER_MAC),  # PADR
        ("pppoe.code == 0x07 || pppoe.code == 0x65", PEER_MAC, BOARD_MAC),  # PADO, PADS
        ("pap.code == 1", BOARD_MAC, PEER_MAC),  # the login
        (f"pppoes && ip.src == {address}", BOARD_MAC, PEER_MAC),
        (f"pppoes && ip.dst == {address}", PEER_MAC, BOARD_MAC),
    ]:
        addresses = {row[1:] for row in tshark(capture, kind, "eth.src", "eth.dst")}
        assert addresses == {(source, destination)}, (kind, addresses)


@needs_pppoe
def test_pppoe_with_pap_brings_the_newer_image_from_busybox_which_ends_each_connection_after_its_reply(board):
    _, requests, _ = pppoe_update(board, board.folder / "busybox.pcap", web="busybox")
    assert requests == [(INDEX, "200"), (NEWEST, "200")]
    assert NEW_CONNECTION + "the server said Connection: close" in board.log


@needs_pppoe
@pytest.mark.parametrize("ending", ["terminate-request", "padt"])
def test_a_concentrator_that_ends_the_session_while_the_offer_is_shown_gives_the_connection_message_at_once(
    board, ending
):
    enable_network(board)
    capture = board.folder / "ended.pcap"
    idle = 15 if ending == "terminate-request" else None  # pppd's own Terminate-Request, a while after the index
    with PppoePeer(board.folder, {INDEX: index("0220")}, HOSTS, secrets=[ACCOUNT], auth="pap", idle=idle) as peer:
        board.launcher = peer.launcher
        board.network = peer.network(capture)
        _, offer = log_in_over_pppoe(board, ACCOUNT)
        board.wait_for_log("Internet update: index EFI_SUCCESS")
        if ending == "padt":
            peer.hang_up()
        # From the moment the concentrator's machine says that it sent it.
        while ("Sent PADT" if ending == "padt" else "sent [LCP TermReq") not in peer.log():
            time.sleep(0.05)
        started = time.monotonic()
        board.wait_for_log("Internet update: the connection has gone", timeout=30)
        took = time.monotonic() - started
        message = settled_screen(board)
        message.save(board.folder / f"ended_by_{ending}.png")
        board.stop()
    # Both come within a fraction of a second on a quiet machine. The PADT's road has been seen to take 4 s when every
    # processor ran a board, so its bound leaves room for that.
    assert took < (2 if idle else 6), took
    assert shows_dialog(message) and panel(message) != panel(offer)
    assert_well_formed(capture)
    # Once the concentrator has ended the session, the board sends nothing but the Terminate-Ack.
    code = "lcp && ppp.code == 5" if ending == "terminate-request" else "pppoe.code == 0xa7"
    ended = frame_number(tshark(capture, f"{code} && eth.src == {PEER_MAC}")[0])
    after = tshark(capture, f"eth.src == {BOARD_MAC} && frame.number > {ended}", "_ws.col.Protocol", "ppp.code")
    assert [row[1:] for row in after] == ([("PPP LCP", "6")] if idle else []), after
