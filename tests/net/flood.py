"""The echo server example against a client that sends up to 1 GB and never reads. The server
stops reading from it once its backlog passes the bound, so TCP holds the flooder back and the
server's memory stays under 64 MB, while other clients are served all along. Once nothing of the
flooder's backlog has gone out for the drain timeout (3 s here, through the setting), its
connection is cut, and the server goes on serving."""

import os
import signal
import sys
import threading
import time

from netpeer import (DEADLINE, Failure, Script, connect, free_port, recv_exact, sanitized,
                     settings_folder)

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "echo-server.zoq")
FLOOD = 1 << 30
PEAK_LIMIT_KB = 64 * 1024


class Flooder(threading.Thread):
    """Sends 1 MB blocks until 1 GB is out or the connection fails; reads nothing."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.socket = connect(port)
        self.socket.settimeout(3 * DEADLINE)
        self.sent = 0
        self.ending = None

    def run(self):
        block = bytes(range(256)) * 4096
        try:
            while self.sent < FLOOD:
                self.socket.sendall(block)
                self.sent += len(block)
        except OSError as error:
            self.ending = error


def echo(port, size):
    client = connect(port)
    data = bytes((i * 7) % 256 for i in range(size))
    client.sendall(data)
    if recv_exact(client, size) != data:
        raise Failure("an echo of %d bytes came back changed" % size)
    client.close()


def scenario(zoq, path):
    port = free_port()
    config = settings_folder({"Sockets/DrainTimeout": 3})
    server = Script(zoq, os.path.abspath(EXAMPLE), [port], env={"XDG_CONFIG_HOME": config},
                    measured=True)
    try:
        server.wait_for_output(b"echo server on port")
        flooder = Flooder(port)
        flooder.start()
        end = time.monotonic() + DEADLINE
        while flooder.sent < 8 << 20 and flooder.is_alive():
            if time.monotonic() > end:
                raise Failure("the flooder sent only %d bytes" % flooder.sent)
            time.sleep(0.01)
        for size in (1, 1000, 65536, 300000) * 3:
            echo(port, size)
        served = flooder.sent
        flooder.join(3 * DEADLINE)
        if flooder.is_alive():
            raise Failure("the flooder was never cut off (%d bytes sent)" % flooder.sent)
        if not isinstance(flooder.ending, (ConnectionResetError, BrokenPipeError)):
            raise Failure("the flood ended with %r after %d bytes" % (flooder.ending, flooder.sent))
        echo(port, 65536)
        peak = server.peak_rss_kb()
        sys.stderr.write("flood: %d bytes taken before the cut (%d while other clients were"
                         " served); peak RSS %d kB\n" % (flooder.sent, served, peak))
        if flooder.sent > 64 << 20:
            raise Failure("the server took %d bytes from a client that reads nothing"
                          % flooder.sent)
        if not sanitized() and peak > PEAK_LIMIT_KB:
            raise Failure("peak RSS %d kB, more than %d kB" % (peak, PEAK_LIMIT_KB))
        server.process.send_signal(signal.SIGTERM)
        server.finish()
    finally:
        server.kill()
    return server, port
