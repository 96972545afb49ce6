"""An update server for a board: a resolver and a web server in a network namespace of their own.

The board runs in the same namespace on QEMU's user network, which takes it to the namespace's loopback at 10.0.2.2.
The namespace has nothing but that loopback, so no packet leaves it.
"""

import itertools
import os
import signal
import subprocess
import time
from pathlib import Path

GUEST_SIDE = "10.0.2.2"  # where the board finds the namespace's loopback
SILENT_PORT = 81  # takes connections and never answers
_START_TIME = 10
_names = itertools.count()


class UpdateServers:
    """`files` maps paths on the web server to their bytes; `hosts` are the names that resolve to the server, and
    without any there is no resolver at all. Without `keep_alive` the web server closes each connection after its
    first reply; the `silent` paths are passed to an upstream that never answers."""

    def __init__(self, folder, files, hosts=("update.kova.test",), keep_alive=True, silent=()):
        self.folder = Path(folder).resolve()
        self.namespace = f"kova-{os.getpid()}-{next(_names)}"
        self.files = files
        self.hosts = hosts
        self.keep_alive = keep_alive
        self.silent = silent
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
            (root / path.lstrip("/")).parent.mkdir(parents=True, exist_ok=True)
            (root / path.lstrip("/")).write_bytes(content)
        lines = [] if self.keep_alive else ["keepalive_timeout 0;"]
        lines += [f"location = {path} {{ proxy_pass http://127.0.0.1:{SILENT_PORT}; }}" for path in self.silent]
        if self.silent:
            lines.append("proxy_read_timeout 600s;")
            listener = f"import socket,time\ns=socket.socket(); s.bind(('127.0.0.1',{SILENT_PORT})); s.listen(16)\n"
            self._start(["/usr/bin/python3", "-c", listener + "time.sleep(100000)\n"])
        config = self.folder / "nginx.conf"
        config.write_text(nginx_config(self.folder, "127.0.0.1:80", server_lines=lines))
        self._web_server = self._start(
            ["nginx", "-c", str(config), "-p", str(self.folder), "-e", str(self.folder / "nginx.log")]
        )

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
        if self.silent:
            probe += f"s=socket.socket(); s.settimeout(1); s.connect(('127.0.0.1',{SILENT_PORT})); s.close()\n"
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
