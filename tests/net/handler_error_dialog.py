from netpeer import Script, connect, free_port

def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port])
    script.wait_for_output(b"listening")
    client = connect(port)
    script.finish()
    client.close()
    return script, port
