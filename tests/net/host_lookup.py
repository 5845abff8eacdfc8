"""zoq.host and zoq.ip against the system's own answers. The machine's name and address differ
from one machine to the next: they are checked here and written as HOST and IP for the compare."""

import socket

from netpeer import Failure, Script


def expected_address(name):
    try:
        return socket.gethostbyname(name)
    except OSError:
        return "Unknown"


def scenario(zoq, path):
    script = Script(zoq, path).finish()
    host = socket.gethostname()
    address = expected_address(host)
    fields = script.out.split(b"|")
    if fields[:4] != [host.encode(), address.encode(), address.encode(), host.encode()]:
        raise Failure("zoq.host and zoq.ip gave %r, the system says %r and %r"
                      % (fields[:4], host, address))
    script.out = b"|".join([b"HOST", b"IP", b"IP", b"HOST"] + fields[4:])
    return script, 0
