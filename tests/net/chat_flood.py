"""The chat example relays 30 MB of lines from one client to another that reads them all, twice:
once alone, once with a third client that reads nothing. The third one's backlog is bounded (the
test sets the bound to 1 MB): it is cut, and the server announces "* c3 left", once it holds four
times the bound or nothing of it has gone out for the drain timeout. So the client that reads
nothing costs the server at most about twice that much memory (the server also keeps every line
it shows, so its own memory grows with the flood either way), and the client that reads gets
every line. The server's stdout is dropped."""

import os
import signal
import subprocess
import sys

from netpeer import Failure, Script, connect, free_port, recv_line, sanitized, settings_folder

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "chat.zoq")
LINE = b"y" * 1000
BATCH = 64
BATCHES = 30 * 1000 * 1000 // (BATCH * (len(LINE) + 1))
BOUND = 1 << 20
EXTRA_LIMIT_KB = (2 * 4 * BOUND) // 1024 + 4096


class Client:
    def __init__(self, port):
        self.socket = connect(port)
        self.buffered = bytearray()

    def line(self):
        return recv_line(self.socket, self.buffered)

    def expect(self, line):
        got = self.line()
        if got != line:
            raise Failure("a client expected %r and got %r" % (line[:40], got[:40]))


def relay(sender, reader):
    """Sends the lines in batches; the reader takes each batch before the next goes. Gives
    whether the reader heard that c3 left."""
    relayed = b"c1: " + LINE + b"\r\n"
    left = False
    for _ in range(BATCHES):
        sender.socket.sendall((LINE + b"\n") * BATCH)
        got = 0
        while got < BATCH:
            line = reader.line()
            if line == b"* c3 left\r\n" and not left:
                left = True
            elif line == relayed:
                got += 1
            else:
                raise Failure("the reading client got %r" % line[:40])
    return left


def flood(zoq, deaf):
    """One server, its peak memory after the flood."""
    port = free_port()
    config = settings_folder({"Sockets/SendBacklog": BOUND, "Sockets/DrainTimeout": 3})
    server = Script(zoq, os.path.abspath(EXAMPLE), ["server", port],
                    env={"XDG_CONFIG_HOME": config}, measured=True, stdout=subprocess.DEVNULL)
    try:
        sender = Client(port)
        reader = Client(port)
        sender.expect(b"* c2 joined\r\n")
        if deaf:
            silent = connect(port)
            sender.expect(b"* c3 joined\r\n")
            reader.expect(b"* c3 joined\r\n")
        left = relay(sender, reader)
        if deaf:
            sender.expect(b"* c3 left\r\n")
            if not left:
                reader.expect(b"* c3 left\r\n")
            try:
                while silent.recv(1 << 20):
                    pass
                raise Failure("the client that reads nothing was closed, not cut")
            except ConnectionResetError:
                pass
        peak = server.peak_rss_kb()
        server.process.send_signal(signal.SIGTERM)
        server.finish()
    finally:
        server.kill()
    return server, port, peak


def scenario(zoq, path):
    _, _, alone = flood(zoq, False)
    server, port, peak = flood(zoq, True)
    sys.stderr.write("chat flood of %d lines: peak RSS %d kB, %d kB without the client that"
                     " reads nothing\n" % (BATCHES * BATCH, peak, alone))
    if not sanitized() and peak - alone > EXTRA_LIMIT_KB:
        raise Failure("the client that reads nothing cost %d kB, more than %d kB"
                      % (peak - alone, EXTRA_LIMIT_KB))
    return server, port
