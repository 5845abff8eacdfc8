from netpeer import Failure, Script, connect, free_port, recv_exact

def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port])
    script.wait_for_output(b"listening")
    client = connect(port)
    client.sendall(b"ping\n")
    if recv_exact(client, 10) != b"echo ping\n":
        raise Failure("no echo")
    script.wait_for_output(b"got 5")
    client.sendall(b"\x00\xff\r\n")
    if recv_exact(client, 9) != b"echo \x00\xff\r\n":
        raise Failure("bytes changed on the way")
    client.close()
    return script.finish(), port
