import time

from netpeer import Failure, Script, connect, free_port, recv_exact

# The same script in the headless front end and in the console: both serve after main and end
# when the last instance closes, without the console's closing prompt.
def scenario(zoq, path):
    port = free_port()
    finished = []
    for opts in (["--headless"], ["--headless", "--console"]):
        script = Script(zoq, path, [port], opts=opts)
        script.wait_for_output(b"~main")
        time.sleep(0.3)
        if not script.running():
            raise Failure("the program ended after main with a listener open")
        client = connect(port)
        if recv_exact(client, 7) != b"ready\r\n":
            raise Failure("no ready")
        client.sendall(b"bye")
        finished.append(script.finish())
        client.close()
    return finished, port
