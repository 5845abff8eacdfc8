import subprocess

from netpeer import Script, connect, free_port

# stdin stays open and empty until the input has ended: only the handler can end it.
def scenario(zoq, path):
    port = free_port()
    script = Script(zoq, path, [port], stdin=subprocess.PIPE)
    script.wait_for_output(b"waiting")
    client = connect(port)
    script.wait_for_output(b"input ended")
    script.finish()
    client.close()
    return script, port
