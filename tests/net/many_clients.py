"""The echo server example holding 1 000 clients at once. It starts with a soft limit of 256 open
files and raises its own. Every client connects and stays connected; then each sends a payload
holding every byte value, in chunks of random size, twice, and every byte comes back intact
while all of them are connected. The server's peak memory stays under 100 MB. Once all have
closed, the server holds no more descriptors than before they came, and it still serves."""

import os
import random
import selectors
import signal
import sys
import time

from netpeer import (DEADLINE, Failure, Script, connect, free_port, open_descriptors,
                     raise_open_files, recv_exact, sanitized)

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "echo-server.zoq")
CLIENTS = 1000
PEAK_LIMIT_KB = 100 * 1024
TIME_LIMIT = 40.0  # seconds for each exchange of every client's payload


def payload(rng):
    """Every byte value at least once, in random order, with a random tail."""
    data = bytearray(range(256)) * rng.randint(1, 16) + rng.randbytes(rng.randrange(256))
    rng.shuffle(data)
    return bytes(data)


class Client:
    def __init__(self, sock, rng):
        self.sock = sock
        self.rng = rng
        self.sent = b""
        self.unsent = b""
        self.echoed = bytearray()

    def start(self):
        self.sent = payload(self.rng)
        self.unsent = self.sent
        self.echoed = bytearray()

    def write(self):
        step = self.rng.randint(1, 1500)
        n = self.sock.send(self.unsent[:step])
        self.unsent = self.unsent[n:]

    def read(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise Failure("the server closed a client after %d of %d bytes"
                          % (len(self.echoed), len(self.sent)))
        self.echoed += chunk
        if len(self.echoed) > len(self.sent) or not self.sent.startswith(self.echoed):
            raise Failure("an echo came back changed")

    def done(self):
        return not self.unsent and len(self.echoed) == len(self.sent)


def exchange(clients):
    """Every client sends its payload and reads it back, all at the same time."""
    selector = selectors.DefaultSelector()
    for client in clients:
        client.start()
        client.sock.setblocking(False)
        selector.register(client.sock, selectors.EVENT_READ | selectors.EVENT_WRITE, client)
    waiting = len(clients)
    end = time.monotonic() + TIME_LIMIT
    while waiting:
        if time.monotonic() > end:
            raise Failure("%d clients still wait for their echo" % waiting)
        for key, events in selector.select(1.0):
            client = key.data
            if events & selectors.EVENT_WRITE and client.unsent:
                client.write()
                if not client.unsent:
                    selector.modify(client.sock, selectors.EVENT_READ, client)
            if events & selectors.EVENT_READ:
                client.read()
                if client.done():
                    selector.unregister(client.sock)
                    waiting -= 1
    selector.close()
    for client in clients:
        client.sock.setblocking(True)


def echo(port, data):
    client = connect(port)
    client.sendall(data)
    if recv_exact(client, len(data)) != data:
        raise Failure("an echo of %d bytes came back changed" % len(data))
    client.close()


def wait_for_descriptors(pid, at_most):
    end = time.monotonic() + DEADLINE
    while open_descriptors(pid) > at_most:
        if time.monotonic() > end:
            raise Failure("the server holds %d descriptors, %d before the clients came"
                          % (open_descriptors(pid), at_most))
        time.sleep(0.05)


def scenario(zoq, path):
    raise_open_files(CLIENTS + 256)
    port = free_port()
    server = Script(zoq, os.path.abspath(EXAMPLE), [port], measured=True, open_files=256)
    clients = []
    try:
        server.wait_for_output(b"echo server on port")
        before = open_descriptors(server.process.pid)
        rng = random.Random(26)
        echo(port, payload(rng))
        started = time.monotonic()
        clients = [Client(connect(port), random.Random(k)) for k in range(CLIENTS)]
        exchange(clients)
        exchange(clients)
        held = open_descriptors(server.process.pid)
        if held < before + CLIENTS:
            raise Failure("the server holds %d descriptors for %d clients (%d before)"
                          % (held, CLIENTS, before))
        peak = server.peak_rss_kb()
        elapsed = time.monotonic() - started
        for client in clients:
            client.sock.close()
        clients = []
        wait_for_descriptors(server.process.pid, before)
        echo(port, payload(rng))
        sys.stderr.write("%d clients at once: peak RSS %d kB, %.1f s\n" % (CLIENTS, peak, elapsed))
        if not sanitized() and peak > PEAK_LIMIT_KB:
            raise Failure("peak RSS %d kB, more than %d kB" % (peak, PEAK_LIMIT_KB))
        if not server.running():
            raise Failure("the server ended")
        server.process.send_signal(signal.SIGTERM)
        server.finish()
    finally:
        for client in clients:
            client.sock.close()
        server.kill()
    return server, port
