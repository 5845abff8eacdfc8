import os
import tempfile
import time

from netpeer import Failure, Script, connect, free_port

# The window's text cannot be read from stdout: the terminal text is dumped when it ends.
def scenario(zoq, path):
    port = free_port()
    with tempfile.TemporaryDirectory() as folder:
        dump = os.path.join(folder, "text")
        script = Script(zoq, path, [port], opts=["--window"], env={"ZOQ_TEXT_DUMP": dump})
        client = connect(port)
        time.sleep(0.2)
        if not script.running():
            raise Failure("the window ended while a client was connected")
        client.sendall(b"from the client")
        script.finish()
        client.close()
        with open(dump, "rb") as f:
            script.out = f.read()
    return script, port
