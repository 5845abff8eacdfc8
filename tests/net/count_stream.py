"""A 50 MB stream into a server that only counts it: the server's memory must not grow past a few
times its largest single delivery, and not at all between the first 5 MB and the end."""

import sys

from netpeer import Failure, Script, connect, free_port, recv_line, sanitized

SIZE = 50 * 1024 * 1024


def check_growth(before, warm, after, largest):
    if (after - before) * 1024 > 12 * largest:
        raise Failure("memory grew by %d kB, more than 12 times the largest delivery (%d bytes)"
                      % (after - before, largest))
    if (after - warm) * 1024 > 2 * largest:
        raise Failure("memory grew by %d kB between 5 MB and 50 MB" % (after - warm))


def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port, SIZE], measured=True)
    try:
        script.wait_for_output(b"counting")
        client = connect(port)
        before = script.peak_rss_kb()
        block = bytes(range(256)) * 1024
        blocks = SIZE // len(block)
        for sent in range(blocks):
            client.sendall(block)
            if sent == blocks // 10:
                warm = script.peak_rss_kb()
        answer = recv_line(client, bytearray()).split()
        after = script.peak_rss_kb()
        if int(answer[0]) != SIZE:
            raise Failure("the server counted %s bytes" % answer[0])
        largest = int(answer[1])
        if largest > 65536:
            raise Failure("a delivery of %d bytes, more than 64 KB" % largest)
        sys.stderr.write("50 MB stream: peak RSS %d kB before, %d kB after 5 MB, %d kB after 50 MB;"
                         " largest delivery %d bytes\n" % (before, warm, after, largest))
        if not sanitized():
            check_growth(before, warm, after, largest)
        client.close()
        script.finish()
    finally:
        script.kill()
    return script, port
