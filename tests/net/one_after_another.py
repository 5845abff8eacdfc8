"""The echo server example serving connections one after another: 20 000 in the test (the
environment's ZOQ_CONNECTIONS sets another count; bench/sockets runs 100 000). Each client sends
a few random bytes, reads them back and goes, most with an orderly close, every fourth with a
reset. The server's memory must stay flat: its resident set at the end within 10 % of what it
was after the first quarter of the connections (the warm-up), its peak too, and it must hold no
more descriptors than then."""

import errno
import os
import random
import signal
import socket
import sys
import time

from netpeer import (Failure, Script, connect, free_port, open_descriptors, recv_exact, reset,
                     rss_kb, sanitized)

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "echo-server.zoq")
CONNECTIONS = int(os.environ.get("ZOQ_CONNECTIONS", "20000"))
TIME_LIMIT = 100.0 * max(1, CONNECTIONS // 20000)  # seconds for all connections
GROWTH = 1.10


def one_client(port, rng, k):
    try:
        client = connect(port)
    except OSError as error:
        if error.errno == errno.EADDRNOTAVAIL:
            raise Failure("no local port left after %d connections: the system keeps closed "
                          "connections in TIME_WAIT (net.ipv4.tcp_tw_reuse)" % k)
        raise
    data = rng.randbytes(rng.randint(1, 512))
    client.sendall(data)
    if recv_exact(client, len(data)) != data:
        raise Failure("connection %d: the echo came back changed" % k)
    if k % 4 == 3:
        reset(client)
    else:
        client.shutdown(socket.SHUT_WR)
        if client.recv(1) != b"":
            raise Failure("connection %d: more than the echo came back" % k)
        client.close()


def memory(pid):
    return rss_kb(pid), rss_kb(pid, "VmHWM")


def scenario(zoq, path):
    port = free_port()
    server = Script(zoq, os.path.abspath(EXAMPLE), [port], measured=True)
    try:
        server.wait_for_output(b"echo server on port")
        pid = server.process.pid
        rng = random.Random(100000)
        started = time.monotonic()
        early = None
        for k in range(CONNECTIONS):
            one_client(port, rng, k)
            if k + 1 == CONNECTIONS // 4:
                time.sleep(0.2)
                early = memory(pid), open_descriptors(pid)
            if k % 1000 == 0 and time.monotonic() - started > TIME_LIMIT:
                raise Failure("only %d connections within %d s" % (k, TIME_LIMIT))
        time.sleep(0.2)
        late = memory(pid), open_descriptors(pid)
        elapsed = time.monotonic() - started
        sys.stderr.write("%d connections in %.1f s: RSS %d kB (peak %d kB) after %d, "
                         "%d kB (peak %d kB) at the end\n"
                         % (CONNECTIONS, elapsed, early[0][0], early[0][1], CONNECTIONS // 4,
                            late[0][0], late[0][1]))
        if late[1] > early[1]:
            raise Failure("the server holds %d descriptors, %d after the first tenth"
                          % (late[1], early[1]))
        if not sanitized():
            for what, before, after in (("RSS", early[0][0], late[0][0]),
                                        ("peak RSS", early[0][1], late[0][1])):
                if after > before * GROWTH:
                    raise Failure("%s grew from %d kB to %d kB" % (what, before, after))
        if not server.running():
            raise Failure("the server ended")
        server.process.send_signal(signal.SIGTERM)
        server.finish()
    finally:
        server.kill()
    return server, port
