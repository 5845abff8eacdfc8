from netpeer import Script, free_port

def scenario(zoq, path):
    port = free_port()
    return Script(zoq, path, [port]).finish(), port
