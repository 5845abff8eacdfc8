"""A small client of the debug adapter for the tests: frames requests, reads the adapter's
responses and events on a thread, and waits for each with a deadline."""
import codecs
import json
import queue
import subprocess
import threading
import time


def _latin1_bytes(error):
    """The decoding the adapter gives bytes that are no UTF-8: each byte as its own code."""
    bad = error.object[error.start:error.end]
    return "".join(chr(b) for b in bad), error.end


codecs.register_error("zoq-output", _latin1_bytes)


def shown(data):
    """Bytes as the adapter's output events carry them."""
    return data.decode("utf-8", errors="zoq-output")


class Adapter:
    def __init__(self, zoq, env=None, cwd=None):
        self.process = subprocess.Popen([zoq, "dap"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                        cwd=cwd)
        self.messages = queue.Queue()
        self.seq = 1
        self.kept = []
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

    def send(self, message):
        body = json.dumps(message).encode()
        self.write_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def request(self, command, arguments=None, wait=True, timeout=10):
        seq = self.seq
        self.seq += 1
        message = {"seq": seq, "type": "request", "command": command}
        if arguments is not None:
            message["arguments"] = arguments
        self.send(message)
        return self.response(seq, timeout) if wait else seq

    def take(self, accept, timeout=10):
        """The first message (kept in order) that accept() takes; others are kept for later."""
        deadline = time.monotonic() + timeout
        for index, message in enumerate(self.kept):
            if accept(message):
                return self.kept.pop(index)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no matching message from the adapter")
            message = self.messages.get(timeout=left)
            if message is None:
                raise EOFError("the adapter closed its output")
            if accept(message):
                return message
            self.kept.append(message)

    def response(self, seq, timeout=10):
        return self.take(lambda m: m.get("type") == "response" and m.get("request_seq") == seq,
                         timeout)

    def event(self, name, timeout=10):
        return self.take(lambda m: m.get("type") == "event" and m.get("event") == name, timeout)

    def text(self, category="stdout"):
        """The output events of the category read so far, joined."""
        return "".join(m["body"]["output"] for m in self.kept
                       if m.get("event") == "output" and m["body"].get("category") == category)

    def start(self, program, breakpoints=(), stop_on_entry=False, filters=(), **launch):
        """initialize, launch, the breakpoints, configurationDone: the answers to setBreakpoints
        (None without breakpoints)."""
        init = self.request("initialize", {"adapterID": "zoq", "linesStartAt1": True,
                                           "columnsStartAt1": True})
        assert init["success"], init
        arguments = {"program": program, "stopOnEntry": stop_on_entry}
        arguments.update(launch)
        answer = self.request("launch", arguments)
        assert answer["success"], answer
        self.event("initialized")
        placed = None
        if breakpoints:
            placed = self.request("setBreakpoints", {
                "source": {"path": program},
                "breakpoints": [b if isinstance(b, dict) else {"line": b} for b in breakpoints]})
        self.request("setExceptionBreakpoints", {"filters": list(filters)})
        done = self.request("configurationDone")
        assert done["success"], done
        return placed

    def stopped(self, timeout=10):
        return self.event("stopped", timeout)["body"]

    def frames(self):
        return self.request("stackTrace", {"threadId": 1})["body"]["stackFrames"]

    def scope_variables(self, frame_id, scope="Locals"):
        scopes = self.request("scopes", {"frameId": frame_id})["body"]["scopes"]
        ref = next(s["variablesReference"] for s in scopes if s["name"] == scope)
        return {v["name"]: v for v in
                self.request("variables", {"variablesReference": ref})["body"]["variables"]}

    def finish(self, timeout=10):
        """Waits for the end: the exit status the adapter told."""
        status = self.event("exited", timeout)["body"]["exitCode"]
        self.event("terminated", timeout)
        self.request("disconnect", {})
        self.process.wait(timeout)
        return status

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()
