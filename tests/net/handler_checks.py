from netpeer import Script, connect, free_port

def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port])
    script.wait_for_output(b"listening")
    client = connect(port)
    client.sendall(b"first")
    script.wait_for_output(b"1 Syntax")
    client.sendall(b"second")
    script.wait_for_output(b"2 Syntax")
    client.close()
    return script.finish(), port
