"""Helpers for the socket tests: a free port on 127.0.0.1, the script under test started headless,
and peers whose every wait has a deadline. Only 127.0.0.1 is ever used."""

import atexit
import os
import resource
import shutil
import socket
import subprocess
import tempfile
import time

HOST = "127.0.0.1"
DEADLINE = 20.0  # seconds any single wait may take


class Failure(Exception):
    pass


def free_port():
    """A port nobody listens on right now (the system picks it; the small race is accepted)."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def listener():
    """A listening socket on a port of the system's choice."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((HOST, 0))
    s.listen(64)
    s.settimeout(DEADLINE)
    return s


def connect(port, deadline=DEADLINE):
    """Connects to the script's port, retrying until it listens or the deadline passes."""
    end = time.monotonic() + deadline
    while True:
        try:
            s = socket.create_connection((HOST, port), timeout=DEADLINE)
            s.settimeout(DEADLINE)
            return s
        except (ConnectionRefusedError, ConnectionResetError):
            if time.monotonic() > end:
                raise Failure("nothing listens on port %d" % port)
            time.sleep(0.02)


def recv_exact(s, count):
    """Exactly count bytes, or a failure when the peer closes or the deadline passes first."""
    data = bytearray()
    while len(data) < count:
        chunk = s.recv(min(65536, count - len(data)))
        if not chunk:
            raise Failure("peer closed after %d of %d bytes" % (len(data), count))
        data += chunk
    return bytes(data)


def recv_until_closed(s):
    data = bytearray()
    while True:
        chunk = s.recv(65536)
        if not chunk:
            return bytes(data)
        data += chunk


def recv_line(s, buffered):
    """One line ending in LF from s; buffered is a bytearray of what came after earlier lines."""
    while b"\n" not in buffered:
        chunk = s.recv(4096)
        if not chunk:
            raise Failure("peer closed before a line ended: %r" % bytes(buffered))
        buffered += chunk
    at = buffered.index(b"\n") + 1
    line = bytes(buffered[:at])
    del buffered[:at]
    return line


def reset(s):
    """Closes with a reset instead of an orderly close."""
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    s.close()


def sanitized():
    """Whether the host under test is built with AddressSanitizer (`make sanitize`): its memory
    is then the sanitizer's, and the memory bounds are checked by the plain build only."""
    return "ASAN_OPTIONS" in os.environ


def runtime_folder():
    """A private runtime folder for the window's platform plugin, made once per test."""
    global _runtime
    if _runtime is None:
        _runtime = tempfile.mkdtemp(prefix="zoq-net-")
        os.chmod(_runtime, 0o700)
        atexit.register(shutil.rmtree, _runtime, True)
    return _runtime


_runtime = None


def settings_folder(values):
    """A configuration folder whose settings store holds values ({"Section/Key": value}), for
    the script's XDG_CONFIG_HOME."""
    folder = tempfile.mkdtemp(prefix="zoq-net-config-")
    atexit.register(shutil.rmtree, folder, True)
    sections = {}
    for key, value in values.items():
        section, name = key.split("/")
        sections.setdefault(section, []).append("%s=%s" % (name, value))
    os.mkdir(os.path.join(folder, "Zoq"))
    with open(os.path.join(folder, "Zoq", "Zoq.ini"), "w") as ini:
        for section, lines in sections.items():
            ini.write("[%s]\n%s\n" % (section, "\n".join(lines)))
    return folder


def limit_open_files(soft):
    """Lowers the soft limit of open files (the hard one stays): for a program started after."""
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(soft, hard), hard))


def raise_open_files(wanted):
    """Raises this process's soft limit of open files to at least wanted, or fails."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < wanted:
        raise Failure("the hard limit of open files is %d; the test needs %d" % (hard, wanted))
    if soft != resource.RLIM_INFINITY and soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))


def open_descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def rss_kb(pid, field="VmRSS"):
    """A field of the process's memory status (VmRSS now, VmHWM the peak), in kilobytes."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise Failure("no %s for process %d" % (field, pid))


class Script:
    """The script under test, run by `zoq run --headless --raw` with no typing pause. With
    stdout=subprocess.DEVNULL what it writes is dropped (a server that shows every line it
    relays)."""

    def __init__(self, zoq, path, args=(), opts=("--headless",), stdin=subprocess.DEVNULL,
                 env=None, measured=False, stdout=subprocess.PIPE, open_files=None):
        environment = dict(os.environ, ZOQ_TYPE_DELAY="0", QT_QPA_PLATFORM="offscreen",
                           XDG_RUNTIME_DIR=runtime_folder())
        if measured and sanitized():
            # Under AddressSanitizer freed memory waits in a quarantine: without it, the
            # resident set of a sanitized build stays as flat as that of a plain one.
            environment["ASAN_OPTIONS"] += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
        environment.update(env or {})
        self.command = [zoq, "run", "--raw", *opts, path, *[str(a) for a in args]]
        self.process = subprocess.Popen(
            self.command,
            stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, env=environment,
            cwd=os.path.dirname(path),
            preexec_fn=None if open_files is None else lambda: limit_open_files(open_files))
        self.out = b""
        self.err = b""
        self.status = None

    def wait_for_output(self, text, deadline=DEADLINE):
        """Reads stdout until it holds text (bytes); the script keeps running."""
        os.set_blocking(self.process.stdout.fileno(), False)
        end = time.monotonic() + deadline
        while text not in self.out:
            if time.monotonic() > end:
                raise Failure("no %r on stdout; got %r" % (text, self.out))
            try:
                chunk = os.read(self.process.stdout.fileno(), 65536)
            except BlockingIOError:
                chunk = None
            if chunk == b"":
                raise Failure("stdout ended without %r; got %r" % (text, self.out))
            if chunk:
                self.out += chunk
            else:
                time.sleep(0.01)

    def running(self):
        return self.process.poll() is None

    def finish(self, deadline=DEADLINE):
        """Waits for the program to end; a program still running at the deadline is a failure."""
        if self.process.stdout:
            os.set_blocking(self.process.stdout.fileno(), True)
        try:
            out, err = self.process.communicate(timeout=deadline)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
            self.out += out or b""
            self.err += err
            raise Failure("the program did not end; stdout %r stderr %r" % (self.out, self.err))
        self.out += out or b""
        self.err += err
        self.status = self.process.returncode
        return self

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.communicate()

    def peak_rss_kb(self):
        """The process's peak resident set so far (VmHWM), in kilobytes."""
        return rss_kb(self.process.pid, "VmHWM")
