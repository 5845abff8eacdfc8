"""A small client of the language server for the tests: frames messages, reads the server's
answers on a thread, and waits for each with a deadline."""
import json
import queue
import subprocess
import threading
import time


class Server:
    def __init__(self, zoq, env=None, options=()):
        self.process = subprocess.Popen([zoq, "lsp", *options], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.messages = queue.Queue()
        self.next_id = 1
        self.notifications = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        out = self.process.stdout
        while True:
            headers = {}
            while True:
                line = out.readline()
                if not line:
                    self.messages.put(None)
                    return
                line = line.strip()
                if not line:
                    break
                name, _, value = line.decode().partition(":")
                headers[name.lower()] = value.strip()
            body = out.read(int(headers["content-length"]))
            self.messages.put(json.loads(body))

    def write_raw(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    @staticmethod
    def frame(message):
        body = json.dumps(message).encode()
        return b"Content-Length: %d\r\n\r\n" % len(body) + body

    def send(self, message):
        self.write_raw(self.frame(message))

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def request(self, method, params=None, wait=True):
        ident = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": ident, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.response(ident) if wait else ident

    def take(self, accept, timeout=10):
        """The first message (kept in order) that accept() takes; others are kept for later."""
        deadline = time.monotonic() + timeout
        for index, message in enumerate(self.notifications):
            if accept(message):
                return self.notifications.pop(index)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no matching message from the server")
            message = self.messages.get(timeout=left)
            if message is None:
                raise EOFError("the server closed its output")
            if accept(message):
                return message
            self.notifications.append(message)

    def response(self, ident, timeout=10):
        return self.take(lambda m: m.get("id") == ident and "method" not in m, timeout)

    def diagnostics(self, uri, timeout=10):
        return self.take(lambda m: m.get("method") == "textDocument/publishDiagnostics"
                         and m["params"]["uri"] == uri, timeout)["params"]["diagnostics"]

    def initialize(self):
        answer = self.request("initialize", {"processId": None, "rootUri": None,
                                             "capabilities": {}})
        self.notify("initialized", {})
        return answer

    def close(self, timeout=10):
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        return self.process.wait(timeout=timeout)

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0
