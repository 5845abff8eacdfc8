from netpeer import Failure, Script, connect, free_port, recv_exact

def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port])
    client = connect(port)
    if recv_exact(client, 9) != b"welcome\r\n":
        raise Failure("no welcome")
    client.close()
    return script.finish(), port
