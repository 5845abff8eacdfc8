from netpeer import Failure, Script, listener, recv_exact

def scenario(zoq, path):
    server = listener()
    port = server.getsockname()[1]
    script = Script(zoq, path, [port])
    connection, _ = server.accept()
    connection.settimeout(20)
    if recv_exact(connection, 7) != b"hello\r\n":
        raise Failure("no hello")
    connection.sendall(b"HELLO BACK\r\n")
    connection.close()
    return script.finish(), port
