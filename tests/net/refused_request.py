from netpeer import Failure, Script, connect, free_port, recv_until_closed

def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port])
    script.wait_for_output(b"listening")
    for attempt in (1, 2):
        client = connect(port)
        try:
            if recv_until_closed(client) != b"":
                raise Failure("a refused connection carried data")
        except ConnectionResetError:
            pass
        client.close()
    return script.finish(), port
