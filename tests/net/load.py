"""The echo server example under load: 200 clients one after another and 20 at once, payloads of
every byte value up to 64 KB sent in chunks of random size, peers that close or reset mid-send or
connect and close at once, reconnects; then ping-pong until the server has handled more than
100 000 events. Every echo must come back byte for byte, stderr must stay empty and the server's
peak memory must stay flat between the first thousand events and the end."""

import os
import random
import signal
import sys
import threading
import time

from netpeer import Failure, Script, connect, free_port, recv_exact, reset, sanitized

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "echo-server.zoq")
TIME_LIMIT = 50.0  # seconds for the whole run
EVENTS = 100000


class Load:
    def __init__(self, port):
        self.port = port
        self.events = 0  # events the server must have handled, counted from the peers' side
        self.lock = threading.Lock()
        self.started = time.monotonic()

    def count(self, n):
        with self.lock:
            self.events += n

    def check_time(self):
        if time.monotonic() - self.started > TIME_LIMIT:
            raise Failure("the load run took longer than %d s" % TIME_LIMIT)

    def payload(self, rng, size):
        """Every byte value at least once (for sizes from 256 on), in random order."""
        data = bytearray(range(256)) * (size // 256) + bytearray(rng.randrange(256)
                                                                  for _ in range(size % 256))
        rng.shuffle(data)
        return bytes(data)

    def echo(self, rng, size):
        """One client: sends a payload in random chunks, reads it back whole, closes."""
        data = self.payload(rng, size)
        client = connect(self.port)
        at = 0
        while at < len(data):
            step = rng.randint(1, 65536)
            client.sendall(data[at:at + step])
            at += step
        if recv_exact(client, len(data)) != data:
            raise Failure("an echo of %d bytes came back changed" % len(data))
        client.close()
        self.count(3)  # request, at least one arrival, close

    def misbehave(self, rng, how):
        client = connect(self.port)
        if how == "connect and close":
            client.close()
        else:
            client.sendall(self.payload(rng, rng.randint(1, 65536)))
            if how == "reset":
                reset(client)
            else:
                client.close()
        self.count(2)

    def ping_pong(self, rng, rounds):
        client = connect(self.port)
        for _ in range(rounds):
            message = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
            client.sendall(message)
            if recv_exact(client, len(message)) != message:
                raise Failure("a ping came back changed")
        client.close()
        self.count(rounds + 2)

    def in_threads(self, count, work):
        failures = []

        def run(k):
            try:
                work(random.Random(1000 + k))
            except Exception as failure:  # reported by the main thread
                failures.append(failure)

        threads = [threading.Thread(target=run, args=(k,)) for k in range(count)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(TIME_LIMIT)
            if t.is_alive():
                raise Failure("a client thread did not finish")
        if failures:
            raise Failure("a client failed: %r" % failures[0])


def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, os.path.abspath(EXAMPLE), [port], measured=True)
    load = Load(port)
    try:
        script.wait_for_output(b"echo server on port")
        rng = random.Random(7)
        for _ in range(32):
            load.ping_pong(rng, 30)
        early = (load.events, script.peak_rss_kb())
        for _ in range(200):
            load.echo(rng, rng.randint(1, 65536))
        load.check_time()

        def at_once(rng):
            for _ in range(8):
                load.echo(rng, rng.randint(1, 65536))
            for how in ("close", "reset", "connect and close"):
                load.misbehave(rng, how)
                load.echo(rng, rng.randint(1, 4096))

        load.in_threads(20, at_once)
        load.check_time()
        rounds = (EVENTS - load.events) // 20 + 1
        load.in_threads(20, lambda rng: load.ping_pong(rng, rounds))
        load.echo(rng, 65536)
        load.check_time()
        late = (load.events, script.peak_rss_kb())
        if not script.running():
            raise Failure("the server ended")
        elapsed = time.monotonic() - load.started
        sys.stderr.write("peak RSS %d kB after %d events, %d kB after %d events; %.1f s\n"
                         % (early[1], early[0], late[1], late[0], elapsed))
        if not sanitized() and late[1] > early[1] * 1.25 + 4096:
            raise Failure("memory grew from %d kB to %d kB" % (early[1], late[1]))
        script.process.send_signal(signal.SIGTERM)
        script.finish()
    finally:
        script.kill()
    return script, port
