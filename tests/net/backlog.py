"""A bound of 64 KB on what an instance holds unsent, set through the settings. Each run has a
peer read a reply of 1 MB whole, then two peers that read nothing. With a drain timeout of one
second, a reply of 20 MB is cut after that second, then a handler that keeps sending is cut at
once, by the send that finds four times the bound waiting; with a drain timeout of a minute, two
such handlers are cut long before the minute is up. Each cut resets the peer's connection."""

import time

from netpeer import DEADLINE, Failure, Script, connect, free_port, recv_exact, settings_folder


CUT = b"c: 10055 No buffer space available, state 9\r\n"


def read_whole(script, port):
    client = connect(port)
    client.sendall(b"whole")
    if recv_exact(client, 1000000) != b"w" * 1000000:
        raise Failure("the reply of 1 MB came back changed")
    client.close()
    script.wait_for_output(b"listening\r\nc closed\r\n")


def cut_off(script, port, request, cuts):
    """A peer that reads nothing until the script has reported its cut (the cuts-th one); its
    connection then ends in a reset. Gives the seconds the cut took."""
    client = connect(port)
    client.sendall(request)
    started = time.monotonic()
    script.wait_for_output(b"listening\r\nc closed\r\n" + CUT * cuts)
    waited = time.monotonic() - started
    try:
        while client.recv(1 << 20):
            pass
        raise Failure("the connection of %r ended without a reset" % request)
    except ConnectionResetError:
        pass
    return waited


def run(zoq, path, port, drain, requests):
    config = settings_folder({"Sockets/SendBacklog": 65536, "Sockets/DrainTimeout": drain})
    script = Script(zoq, path, [port], env={"XDG_CONFIG_HOME": config})
    try:
        script.wait_for_output(b"listening")
        read_whole(script, port)
        waited = [cut_off(script, port, request, n + 1) for n, request in enumerate(requests)]
        return script.finish(), waited
    finally:
        script.kill()


def scenario(zoq, path):
    port = free_port()
    timed, (stalled, _) = run(zoq, path, port, 1, (b"stall", b"pile"))
    if stalled < 0.9:
        raise Failure("a stalled reply was cut after %.2f s, before the drain timeout" % stalled)
    untimed, waited = run(zoq, path, port, 60, (b"pile", b"pile"))
    if max(waited) > DEADLINE:
        raise Failure("a pile of sends was cut only after %.1f s" % max(waited))
    return [timed, untimed], port
