"""The chat example: a server and three clients, two of them raw sockets and one the example run
as a client. Each line reaches every other client whole (also one that ends in 0, and a line "0"
typed at the client, which is no /quit), joins and departures are announced, and the server keeps
running when they have all gone."""

import os
import signal
import subprocess
import time

from netpeer import Failure, Script, connect, free_port, recv_line

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "chat.zoq")


class Client:
    def __init__(self, port):
        self.socket = connect(port)
        self.buffered = bytearray()

    def expect(self, line):
        got = recv_line(self.socket, self.buffered)
        if got != line:
            raise Failure("a client expected %r and got %r" % (line, got))


def scenario(zoq, path):
    example = os.path.abspath(EXAMPLE)
    port = free_port()
    server = Script(zoq, example, ["server", port])
    talker = None
    try:
        server.wait_for_output(b"chat server on port")
        a = Client(port)
        server.wait_for_output(b"* c1 joined")
        b = Client(port)
        a.expect(b"* c2 joined\r\n")
        a.socket.sendall(b"hello\n")
        b.expect(b"c1: hello\r\n")
        b.socket.sendall(b"h")
        server.wait_for_output(b"c1: hello")
        time.sleep(0.05)
        b.socket.sendall(b"i\r\n")
        a.expect(b"c2: hi\r\n")
        a.socket.sendall(b"I have 10\n")
        b.expect(b"c1: I have 10\r\n")
        talker = Script(zoq, example, ["127.0.0.1", port], stdin=subprocess.PIPE)
        talker.wait_for_output(b"connected to 127.0.0.1\r\n")
        a.expect(b"* c3 joined\r\n")
        b.expect(b"* c3 joined\r\n")
        talker.process.stdin.write(b"from zoq\n")
        talker.process.stdin.flush()
        a.expect(b"c3: from zoq\r\n")
        b.expect(b"c3: from zoq\r\n")
        talker.process.stdin.write(b"0\n")
        talker.process.stdin.flush()
        a.expect(b"c3: 0\r\n")
        b.expect(b"c3: 0\r\n")
        a.socket.sendall(b"to zoq\n")
        b.expect(b"c1: to zoq\r\n")
        talker.wait_for_output(b"c1: to zoq\r\n")
        talker.process.stdin.write(b"/quit\n")
        talker.process.stdin.flush()
        talker.finish()
        want = b"connected to 127.0.0.1\r\nfrom zoq\r\n0\r\nc1: to zoq\r\n/quit\r\n"
        if talker.out != want or talker.err != b"" or talker.status != 0:
            raise Failure("the chat client wrote %r %r and ended with %s, expected %r"
                          % (talker.out, talker.err, talker.status, want))
        a.expect(b"* c3 left\r\n")
        b.expect(b"* c3 left\r\n")
        b.socket.close()
        a.expect(b"* c2 left\r\n")
        a.socket.close()
        server.wait_for_output(b"* c1 left")
        if not server.running():
            raise Failure("the server ended when its clients had gone")
        server.process.send_signal(signal.SIGTERM)
        server.finish()
    finally:
        server.kill()
        if talker:
            talker.kill()
    return server, port
