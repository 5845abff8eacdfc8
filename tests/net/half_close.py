"""Clients that send their request and shut their sending side (as `nc -N` does) still get the
whole reply: from a request/response script that replies in its `_close` handler, and from the
echo server example, which replies as the bytes arrive. Small requests and ones of megabytes,
whose reply is still going out when the script closes the instance."""

import os
import signal
import socket

from netpeer import Failure, Script, connect, free_port, recv_until_closed

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "echo-server.zoq")


def ask(port, request):
    """Sends the request, shuts the sending side, and reads until the server closes."""
    client = connect(port)
    client.sendall(request)
    client.shutdown(socket.SHUT_WR)
    reply = recv_until_closed(client)
    client.close()
    return reply


def large(size):
    return bytes(b"abcdefghij\n"[i % 11] for i in range(size))


def check(what, got, want):
    if got != want:
        raise Failure("%s: %d bytes came back, %r... expected %d bytes, %r..."
                      % (what, len(got), got[:40], len(want), want[:40]))


def echo_server(zoq):
    port = free_port()
    server = Script(zoq, os.path.abspath(EXAMPLE), [port])
    try:
        server.wait_for_output(b"echo server on port")
        check("a short echo", ask(port, b"abc\n"), b"abc\n")
        check("an echo of 3 MB", ask(port, large(3000000)), large(3000000))
        server.process.send_signal(signal.SIGTERM)
        server.finish()
    finally:
        server.kill()
    if server.err != b"":
        raise Failure("the echo server wrote %r to stderr" % server.err)


def scenario(zoq, path):
    echo_server(zoq)
    port = free_port()
    script = Script(zoq, path, [port])
    try:
        script.wait_for_output(b"listening")
        check("a short reply", ask(port, b"abc\n"), b"you sent 4 bytes\nABC\n")
        check("a reply of 3 MB", ask(port, large(3000000)),
              b"you sent 3000000 bytes\n" + large(3000000).upper())
        script.finish()
    finally:
        script.kill()
    return script, port
