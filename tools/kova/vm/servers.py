"""An update server for a board: a resolver and a web server in a network namespace of their own.

The board runs in the same namespace on QEMU's user network, which takes it to the namespace's loopback at 10.0.2.2.
The namespace has nothing but that loopback, so no packet leaves it.
"""

import gzip
import itertools
import os
import re
import signal
import subprocess
import time
from pathlib import Path

GUEST_SIDE = "10.0.2.2"  # where the board finds the namespace's loopback
SILENT_PORT = 81  # takes connections and never answers
TRICKLE_PORT = 82  # answers with a byte every TRICKLE_SECONDS
TRICKLE_SECONDS = 20
_START_TIME = 10
_names = itertools.count()

# Answers every request with the header of a megabyte, then sends it a byte at a time, never fast enough to finish.
_TRICKLER = f"""import socket, threading, time
def serve(connection):
    try:
        connection.recv(4096)
        connection.sendall(b"HTTP/1.1 200 OK\\r\\nContent-Length: 1000000\\r\\n\\r\\n")
        while True:
            time.sleep({TRICKLE_SECONDS})
            connection.sendall(b"x")
    except OSError:
        connection.close()
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", {TRICKLE_PORT}))
listener.listen(16)
while True:
    threading.Thread(target=serve, args=(listener.accept()[0],), daemon=True).start()
"""


class UpdateServers:
    """`files` maps paths on the web server to their bytes; `hosts` are the names that resolve to the server, and
    without any there is no resolver at all.

    The web server is nginx, or with `web="busybox"` busybox's httpd, which ends every connection after its reply and
    speaks no keep-alive. nginx keeps a connection `keep_alive` seconds after a reply (True: its default, False: not at
    all) and never compresses on the fly. The `gzipped` paths are also put beside themselves gzipped, as "NAME.gz",
    which both servers send instead to a client that takes gzip. With nginx, the `silent` paths are passed to an
    upstream that never answers, the `trickling` ones to one that sends a byte every TRICKLE_SECONDS, and the paths of
    `rates` go out at so many bytes a second."""

    def __init__(
        self,
        folder,
        files,
        hosts=("update.kova.test",),
        web="nginx",
        keep_alive=True,
        gzipped=(),
        silent=(),
        trickling=(),
        rates=None,
    ):
        self.folder = Path(folder).resolve()
        self.namespace = f"kova-{os.getpid()}-{next(_names)}"
        self.files = files
        self.hosts = hosts
        self.web = web
        self.keep_alive = keep_alive
        self.gzipped = gzipped
        self.silent = silent
        self.trickling = trickling
        self.rates = rates or {}
        self._processes = []

    @property
    def launcher(self):
        """What QEMU is run through, so that it runs inside."""
        return ["ip", "netns", "exec", self.namespace]

    @staticmethod
    def network(capture=None):
        """QEMU's arguments for a virtio network card on the user network, without an option ROM; with `capture`,
        every frame that passes the card is written there as pcap."""
        dump = ["-object", f"filter-dump,id=dump0,netdev=net0,file={capture}"] if capture else []
        return ["-netdev", "user,id=net0", *dump, "-device", "virtio-net-pci,netdev=net0,romfile="]

    def __enter__(self):
        subprocess.run(["ip", "netns", "add", self.namespace], check=True)
        try:
            subprocess.run([*self.launcher, "ip", "link", "set", "lo", "up"], check=True)
            self._serve_files()
            if self.hosts:
                self._start_resolver()
            self._wait_until_listening()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        for process in self._processes:
            process.terminate()
        for process in self._processes:
            process.wait()
        subprocess.run(["ip", "netns", "delete", self.namespace], check=False)

    def _serve_files(self):
        root = self.folder / "www"
        for path, content in self.files.items():
            self.put(path, content)
        if self.web == "busybox":
            command = busybox_arguments(root, "127.0.0.1:80")
            with open(self.folder / "busybox.log", "a") as log:
                self._processes.append(subprocess.Popen([*self.launcher, *command], stderr=log))
            self._web_server = self._processes[-1]
            return
        lines = [] if self.keep_alive is True else [f"keepalive_timeout {int(self.keep_alive)};"]
        if self.gzipped:
            lines.append("gzip_static on;")
        lines += [f"location = {path} {{ proxy_pass http://127.0.0.1:{SILENT_PORT}; }}" for path in self.silent]
        lines += [
            f"location = {path} {{ proxy_pass http://127.0.0.1:{TRICKLE_PORT}; proxy_buffering off; }}"
            for path in self.trickling
        ]
        lines += [f"location = {path} {{ limit_rate {rate}; }}" for path, rate in self.rates.items()]
        if self.silent or self.trickling:
            lines.append("proxy_read_timeout 600s;")
        if self.silent:
            listener = f"import socket,time\ns=socket.socket(); s.bind(('127.0.0.1',{SILENT_PORT})); s.listen(16)\n"
            self._start(["/usr/bin/python3", "-c", listener + "time.sleep(100000)\n"])
        if self.trickling:
            self._start(["/usr/bin/python3", "-c", _TRICKLER])
        config = self.folder / "nginx.conf"
        config.write_text(nginx_config(self.folder, "127.0.0.1:80", server_lines=lines))
        self._web_server = self._start(
            ["nginx", "-c", str(config), "-p", str(self.folder), "-e", str(self.folder / "nginx.log")]
        )

    def put(self, path, content):
        """Serves these bytes at the path from now on, and a gzipped copy beside them when the path is one of those."""
        file = self.folder / "www" / path.lstrip("/")
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_bytes(content)
        if path in self.gzipped:
            file.with_name(file.name + ".gz").write_bytes(gzip.compress(content, mtime=0))

    def requests(self):
        """The web server's answers so far, as (path, status code), from its log."""
        return served_requests(self.log("busybox.log" if self.web == "busybox" else "access.log"), self.web)

    def _start_resolver(self):
        self._start(dnsmasq_arguments(self.hosts, self.folder / "dnsmasq.log", "127.0.0.1"))

    def _start(self, command):
        with open(self.folder / "servers.err", "a") as errors:
            self._processes.append(subprocess.Popen([*self.launcher, *command], stderr=errors))
        return self._processes[-1]

    def silence_web_server(self, silent=True):
        """Stops the web server's processes, which then keep their connections but never answer; or lets them go on."""
        master = self._web_server.pid
        workers = Path(f"/proc/{master}/task/{master}/children").read_text().split()
        for pid in [master, *map(int, workers)]:
            os.kill(pid, signal.SIGSTOP if silent else signal.SIGCONT)

    def stop_web_server(self):
        """Ends the web server, and with it the connections it holds."""
        self._web_server.terminate()
        self._web_server.wait()

    def _wait_until_listening(self):
        probe = "import socket\ns=socket.socket(); s.settimeout(1); s.connect(('127.0.0.1',80)); s.close()\n"
        for port, needed in ((SILENT_PORT, self.silent), (TRICKLE_PORT, self.trickling)):
            if needed:
                probe += f"s=socket.socket(); s.settimeout(1); s.connect(('127.0.0.1',{port})); s.close()\n"
        if self.hosts:
            probe += (
                "u=socket.socket(socket.AF_INET,socket.SOCK_DGRAM); u.settimeout(1); u.connect(('127.0.0.1',53))\n"
                "u.send(bytes.fromhex('000101000001000000000000')+b'\\x04kova\\x04test\\x00\\x00\\x01\\x00\\x01'); u.recv(512)\n"
            )
        deadline = time.monotonic() + _START_TIME
        while subprocess.run([*self.launcher, "/usr/bin/python3", "-c", probe], capture_output=True).returncode:
            if time.monotonic() > deadline:
                raise RuntimeError(f"the update servers did not start: {(self.folder / 'servers.err').read_text()}")
            time.sleep(0.2)

    def log(self, name):
        path = self.folder / name
        return path.read_text() if path.exists() else ""


def served_requests(log, web="nginx"):
    """The answers that a web server's log holds, as (path, status code)."""
    if web == "busybox":
        # busybox begins each line with the client's address and port, which name the connection.
        urls = dict(re.findall(r"^(\S+): url:(\S+)", log, re.MULTILINE))
        answers = re.findall(r"^(\S+): response:(\d+)", log, re.MULTILINE)
        return [(urls[client], code) for client, code in answers if client in urls]
    return re.findall(r'"GET (\S+) HTTP/1.1" (\d+)', log)


def busybox_arguments(root, listen):
    """busybox's web server in the foreground, serving `root` and logging each request and answer to its stderr."""
    return ["busybox", "httpd", "-f", "-vv", "-p", listen, "-h", str(root)]


def nginx_config(folder, listen, logs=None, user=None, server_lines=()):
    """A web server in the foreground that serves `folder`/www as it stands, keeps its connections open and never
    compresses. Its logs go to `logs` when given, else into the folder; `server_lines` are added to its server."""
    error_log = logs or f"{folder}/nginx.log"
    access_log = logs or f"{folder}/access.log"
    return f"""daemon off;
{f"user {user};" if user else ""}
pid {folder}/nginx.pid;
error_log {error_log};
events {{}}
http {{
  access_log {access_log};
  client_body_temp_path {folder}/body;
  proxy_temp_path {folder}/proxy;
  fastcgi_temp_path {folder}/fastcgi;
  uwsgi_temp_path {folder}/uwsgi;
  scgi_temp_path {folder}/scgi;
  gzip off;
  server {{
    listen {listen};
    root {folder}/www;
    {" ".join(server_lines)}
  }}
}}
"""


def dnsmasq_arguments(hosts, log, listen):
    """A resolver in the foreground that knows only `hosts`, all at the board's server, and logs its queries. Without
    `listen` it answers on every interface, also those that come later."""
    bound = ["--bind-interfaces", f"--listen-address={listen}"] if listen else []
    records = [f"--host-record={host},{GUEST_SIDE}" for host in hosts]
    return [
        "dnsmasq",
        "--keep-in-foreground",
        "--conf-file=/dev/null",
        "--no-resolv",
        "--no-hosts",
        *bound,
        "--user=root",
        "--pid-file=",
        f"--log-facility={log}",
        "--log-queries",
        *records,
    ]
