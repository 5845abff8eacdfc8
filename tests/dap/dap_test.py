"""The debug adapter at the protocol level: breakpoints (moved, unverified, conditions, hit
counts, log points), stepping, frames, scopes and variables, setVariable, evaluate in every
context, exception breakpoints, a socket event's own frame, pause in a loop and in an input,
the end of the program, and bad input on the wire. Usage: dap_test.py ZOQ"""
import os
import random
import socket
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dap_client import Adapter  # noqa: E402

ZOQ = None
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture.zoq")


def line_of(text, path=FIXTURE, occurrence=0):
    """The 1-based line of the fixture that holds the text."""
    lines = open(path, encoding="latin-1").read().split("\n")
    found = [k + 1 for k, line in enumerate(lines) if text in line]
    return found[occurrence]


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def connect(port, timeout=10):
    deadline = time.monotonic() + timeout
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=timeout)
        except ConnectionRefusedError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


class Case(unittest.TestCase):
    def adapter(self, **options):
        a = Adapter(ZOQ, **options)
        self.addCleanup(a.close)
        return a

    def script(self, text):
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "script.zoq")
        with open(path, "w", newline="") as f:
            f.write(text.replace("\n", "\r\n"))
        return path


class Fixture(Case):
    """One run through the fixture, from its breakpoints to its end."""

    def test_run_through_the_fixture(self):
        a = self.adapter()
        port = free_port()
        sum_line = line_of("sum = a + b;")
        blank_line = line_of("for i = 1 to 3;") + 1
        placed = a.start(FIXTURE, filters=["error"], args=[str(port)], breakpoints=[
            {"line": sum_line, "condition": "b = 2"},
            {"line": blank_line, "logMessage": "i is {i}, list has {list[2]}"},
            {"line": line_of("screenput \"request\"")},
            {"line": 400}])["body"]["breakpoints"]
        # A line without a statement moves to the next that has one; none after the last.
        self.assertEqual([b["verified"] for b in placed], [True, True, True, False])
        self.assertEqual(placed[1]["line"], line_of("total = add(total, i);"))
        self.assertEqual(placed[1]["column"], 9)
        self.assertIn("no statement", placed[3]["message"])

        # The condition holds in the second round only.
        stop = a.stopped()
        self.assertEqual(stop["reason"], "breakpoint")
        self.assertEqual(stop["hitBreakpointIds"], [placed[0]["id"]])
        frames = a.frames()
        self.assertEqual([f["name"] for f in frames], ["add (PID: 3)", "main (PID: 1)"])
        self.assertEqual((frames[0]["line"], frames[0]["column"]), (sum_line, 5))
        self.assertEqual(frames[1]["line"], line_of("total = add(total, i);"))
        self.assertEqual(a.request("threads")["body"]["threads"], [{"id": 1, "name": "main"}])
        local = a.scope_variables(frames[0]["id"])
        self.assertEqual({k: v["value"] for k, v in local.items()}, {"a": "1", "b": "2", "sum": ""})
        caller = a.scope_variables(frames[1]["id"])
        self.assertEqual(caller["i"]["value"], "2")
        self.assertEqual(caller["list"]["indexedVariables"], 3)
        elements = a.request("variables", {
            "variablesReference": caller["list"]["variablesReference"]})["body"]["variables"]
        self.assertEqual([(e["name"], e["value"]) for e in elements],
                         [("[0]", "a"), ("[1]", "b"), ("[2]", "c")])
        paged = a.request("variables", {"variablesReference": caller["list"]["variablesReference"],
                                        "filter": "indexed", "start": 1, "count": 1})
        self.assertEqual([e["value"] for e in paged["body"]["variables"]], ["b"])
        self.assertEqual(a.scope_variables(frames[0]["id"], "Globals")["total"]["value"], "1")
        system = a.scope_variables(frames[0]["id"], "System")
        self.assertEqual(system["zoq.args"]["value"], str(port))
        self.assertIn("zoq.tick", system)

        # Watches, hovers and the console in the frames; an element of the caller's array.
        def evaluate(expression, frame, context):
            return a.request("evaluate", {"expression": expression, "frameId": frame["id"],
                                          "context": context})

        self.assertEqual(evaluate("a + b * 10", frames[0], "watch")["body"]["result"], "21")
        self.assertEqual(evaluate("list[1] & i", frames[1], "watch")["body"]["result"], "b2")
        self.assertEqual(evaluate("b", frames[0], "hover")["body"]["result"], "2")
        self.assertFalse(evaluate("b + 1", frames[0], "hover")["success"])
        whole = evaluate("list", frames[1], "watch")["body"]
        self.assertEqual(whole["indexedVariables"], 3)
        self.assertEqual(evaluate("len(\"abc\") + a", frames[0], "repl")["body"]["result"], "4")
        self.assertTrue(evaluate("newvar seen = a * 100;", frames[0], "repl")["success"])
        self.assertEqual(evaluate("seen", frames[0], "watch")["body"]["result"], "100")
        # An error of an evaluation is the answer, not the program's: its handler never runs.
        failed = evaluate("nosuch + 1", frames[0], "watch")
        self.assertFalse(failed["success"])
        self.assertIn("nosuch", failed["message"])

        # setVariable in the callee and in an element of the caller's array.
        changed = a.request("setVariable", {
            "variablesReference": self.scope_ref(a, frames[0]["id"], "Locals"), "name": "b",
            "value": "10"})
        self.assertEqual(changed["body"]["value"], "10")
        changed = a.request("setVariable", {
            "variablesReference": caller["list"]["variablesReference"], "name": "[2]",
            "value": "\"z\""})
        self.assertEqual(changed["body"]["value"], "z")
        refused = a.request("setVariable", {
            "variablesReference": self.scope_ref(a, frames[0]["id"], "System"),
            "name": "zoq.args", "value": "1"})
        self.assertFalse(refused["success"])

        # next, then out of the function: the caller's next statement.
        a.request("next", {"threadId": 1})
        self.assertEqual(a.stopped()["reason"], "step")
        frames = a.frames()
        self.assertEqual(frames[0]["line"], line_of("return sum;"))
        self.assertEqual(evaluate("sum", frames[0], "watch")["body"]["result"], "11")
        a.request("stepOut", {"threadId": 1})
        a.stopped()
        frames = a.frames()
        self.assertEqual(([f["name"] for f in frames], frames[0]["line"]),
                         (["main (PID: 1)"], line_of("next i;")))
        # A frame of an earlier stop has gone.
        gone = a.request("scopes", {"frameId": frames[0]["id"] - (1 << 20)})
        self.assertFalse(gone["success"])
        # stepIn goes into the call: the for loop jumps back to its body.
        a.request("stepIn", {"threadId": 1})
        a.stopped()
        self.assertEqual(a.frames()[0]["line"], line_of("total = add(total, i);"))
        a.request("stepIn", {"threadId": 1})
        a.stopped()
        self.assertEqual(a.frames()[0]["name"], "add (PID: 4)")

        # The socket event's handler is a frame of its own; the error stops before its handler.
        a.request("continue", {"threadId": 1})
        peer = connect(port)
        self.addCleanup(peer.close)
        stop = a.stopped()
        self.assertEqual(stop["reason"], "breakpoint")
        self.assertEqual(a.frames()[0]["name"].split(" ")[0], "server_request")
        a.request("continue", {"threadId": 1})
        stop = a.stopped()
        self.assertEqual(stop["reason"], "exception")
        self.assertEqual(a.frames()[0]["line"], line_of("x = 1 / 0;"))
        info = a.request("exceptionInfo", {"threadId": 1})["body"]
        self.assertEqual(info["breakMode"], "always")
        self.assertEqual(info["exceptionId"], stop["description"])
        a.request("continue", {"threadId": 1})
        self.assertEqual(a.finish(), 0)
        self.assertEqual(a.text(), "total 14\r\nlistening\r\nrequest\r\nhandled: " +
                         info["exceptionId"] + "\r\n")
        logged = a.text("console")
        self.assertIn("i is 1, list has c\n", logged)
        self.assertIn("i is 3, list has z\n", logged)

    def scope_ref(self, a, frame_id, name):
        scopes = a.request("scopes", {"frameId": frame_id})["body"]["scopes"]
        return next(s["variablesReference"] for s in scopes if s["name"] == name)


class Stops(Case):
    def test_hit_counts_and_a_failing_condition(self):
        path = self.script("newvar i;\nfor i = 1 to 6;\n    screenput i;\nnext i;\n")
        a = self.adapter()
        a.start(path, breakpoints=[{"line": 3, "hitCondition": "% 2"},
                                   {"line": 4, "condition": "nosuch > 1"}])
        seen = []
        for _ in range(3):
            a.stopped()
            frame = a.frames()[0]
            seen.append(a.request("evaluate", {"expression": "i", "frameId": frame["id"],
                                               "context": "watch"})["body"]["result"])
            a.request("continue", {"threadId": 1})
        self.assertEqual(seen, ["2", "4", "6"])
        self.assertEqual(a.finish(), 0)
        said = [m["body"]["output"] for m in a.kept
                if m.get("event") == "output" and m["body"]["category"] == "console"]
        self.assertEqual(len([s for s in said if "nosuch > 1" in s]), 1)

    def test_entry_and_unhandled_errors(self):
        path = self.script("screenput \"one\";\nnewvar x;\nx = 1 / 0;\nscreenput \"two\";\n")
        a = self.adapter()
        a.start(path, stop_on_entry=True, filters=["unhandled"])
        self.assertEqual(a.stopped()["reason"], "entry")
        self.assertEqual(a.frames()[0]["line"], 1)
        a.request("continue", {"threadId": 1})
        stop = a.stopped()
        self.assertEqual((stop["reason"], stop["description"]), ("exception", "RPN Error"))
        self.assertEqual(a.request("exceptionInfo", {})["body"]["breakMode"], "unhandled")
        a.request("continue", {"threadId": 1})
        self.assertEqual(a.finish(), 1)
        errors = a.text("stderr")
        self.assertTrue(errors.startswith("Zoq Error\nRPN Error\n"), errors)

    def test_breakpoints_change_while_the_program_runs(self):
        path = self.script("newvar n;\ndo while n >= 0;\n    n = n + 1;\nloop\nscreenput n;\n")
        a = self.adapter()
        a.start(path)
        time.sleep(0.2)
        a.request("setBreakpoints", {"source": {"path": path}, "breakpoints": [{"line": 3}]})
        self.assertEqual(a.stopped()["reason"], "breakpoint")
        a.request("setBreakpoints", {"source": {"path": path}, "breakpoints": []})
        # A statement of the console runs in the stopped frame, and the loop ends by it.
        frame = a.frames()[0]
        self.assertTrue(a.request("evaluate", {"expression": "n = -10", "frameId": frame["id"],
                                               "context": "repl"})["success"])
        a.request("continue", {"threadId": 1})
        self.assertEqual(a.finish(), 0)
        self.assertEqual(a.text(), "-9")


class Pauses(Case):
    def test_pause_in_a_busy_loop_and_disconnect(self):
        path = self.script("newvar n;\ndo while 1 = 1;\n    n = n + 1;\nloop\n")
        a = self.adapter()
        a.start(path)
        time.sleep(0.2)
        a.request("pause", {"threadId": 1})
        self.assertEqual(a.stopped()["reason"], "pause")
        self.assertIn(a.frames()[0]["line"], (2, 3, 4))  # a statement of the loop
        seq = a.request("disconnect", {}, wait=False)
        a.event("exited")
        a.event("terminated")
        self.assertTrue(a.response(seq)["success"])
        self.assertEqual(a.process.wait(10), 0)

    def test_pause_while_waiting_for_input_then_type_a_line(self):
        path = self.script("newvar s;\nscreenin s;\nscreenput \"got \" & s;\n")
        a = self.adapter()
        a.start(path)
        time.sleep(0.3)
        a.request("pause", {"threadId": 1})
        self.assertEqual(a.stopped()["reason"], "pause")
        self.assertEqual(a.frames()[0]["line"], 2)
        a.request("continue", {"threadId": 1})
        typed = a.request("evaluate", {"expression": "hello", "context": "repl"})
        self.assertTrue(typed["success"])
        self.assertEqual(a.finish(), 0)
        self.assertTrue(a.text().endswith("got hello"), a.text())

    def test_the_window_opens_and_its_text_comes_out(self):
        path = self.script("newvar n;\nscreenput \"in the window\";\nn = 5;\nscreenin n;\n")
        a = self.adapter(env=dict(os.environ, QT_QPA_PLATFORM="offscreen", ZOQ_TYPE_DELAY="0"))
        a.start(path, breakpoints=[3], frontend="window")
        self.assertEqual(a.stopped()["reason"], "breakpoint")
        self.assertEqual(a.text(), "in the window")
        a.request("continue", {"threadId": 1})
        time.sleep(0.3)
        a.request("pause", {"threadId": 1})
        self.assertEqual(a.stopped()["reason"], "pause")
        self.assertEqual(a.frames()[0]["line"], 4)
        seq = a.request("disconnect", {}, wait=False)
        self.assertTrue(a.response(seq)["success"])
        self.assertEqual(a.process.wait(10), 0)

    def test_pause_while_the_script_pauses_and_after_main(self):
        path = self.script("function main()\n{\n    winsock server;\n    sock[server].listen(0);\n"
                           "    pause 1;\n}\n")
        a = self.adapter()
        a.start(path)
        time.sleep(0.3)
        a.request("pause", {"threadId": 1})
        self.assertEqual(a.stopped()["reason"], "pause")
        self.assertEqual(a.frames()[0]["line"], 5)
        a.request("continue", {"threadId": 1})
        # Then main ends, and the open socket keeps the program waiting for its events.
        time.sleep(1.5)
        a.request("pause", {"threadId": 1})
        self.assertEqual(a.stopped()["reason"], "pause")
        seq = a.request("disconnect", {}, wait=False)
        self.assertTrue(a.response(seq)["success"])
        self.assertEqual(a.process.wait(10), 0)

    def test_terminate_then_disconnect(self):
        path = self.script("newvar n;\ndo while 1 = 1;\n    n = n + 1;\nloop\n")
        a = self.adapter()
        a.start(path)
        seq = a.request("terminate", {}, wait=False)
        self.assertEqual(a.event("exited")["body"]["exitCode"], 0)
        a.event("terminated")
        self.assertTrue(a.response(seq)["success"])
        self.assertFalse(a.request("stackTrace", {"threadId": 1})["success"])
        self.assertTrue(a.request("disconnect", {})["success"])
        self.assertEqual(a.process.wait(10), 0)

    def test_no_debug_runs_past_its_breakpoints(self):
        path = self.script("newvar i;\nfor i = 1 to 3;\n    screenput i;\nnext i;\n")
        a = self.adapter()
        a.start(path, breakpoints=[3], noDebug=True)
        self.assertEqual(a.finish(), 0)
        self.assertEqual(a.text(), "123")
        self.assertFalse([m for m in a.kept if m.get("event") == "stopped"])

    def test_input_that_ends_stops_the_program(self):
        path = self.script("newvar n;\ndo while 1 = 1;\n    n = n + 1;\nloop\n")
        a = self.adapter()
        a.start(path)
        a.process.stdin.close()
        self.assertEqual(a.process.wait(10), 0)


class BadInput(Case):
    def test_bad_requests_get_error_responses(self):
        path = self.script("newvar n;\nscreenin n;\n")
        a = self.adapter()
        a.request("initialize", {"adapterID": "zoq"})
        self.assertFalse(a.request("setBreakpoints", {"source": {"path": path},
                                                      "breakpoints": [{"line": 1}]})["success"])
        self.assertFalse(a.request("launch", {"program": "/no/such/file.zoq"})["success"])
        self.assertFalse(a.request("launch", {"program": path, "frontend": "tv"})["success"])
        self.assertFalse(a.request("configurationDone")["success"])
        a.request("launch", {"program": path, "stopOnEntry": True})
        unknown = a.request("fly", {})
        self.assertFalse(unknown["success"])
        self.assertIn("fly", unknown["message"])
        lineless = a.request("setBreakpoints", {"source": {"path": path}, "breakpoints": [
            {"line": 0}, {"line": "two"}, {}]})["body"]["breakpoints"]
        self.assertEqual([b["verified"] for b in lineless], [False, False, False])
        other = a.request("setBreakpoints", {"source": {"path": FIXTURE},
                                             "breakpoints": [{"line": 1}]})
        self.assertFalse(other["success"])
        self.assertFalse(a.request("stackTrace", {"threadId": 1})["success"])
        # Broken framing and a body that is no JSON are told on the console; the adapter goes on.
        a.write_raw(b"Content-Length: x\r\n\r\n")
        a.write_raw(b"Content-Length: 5\r\n\r\n{oops")
        a.request("configurationDone")
        a.stopped()
        frame = a.frames()[0]
        bad = a.request("evaluate", {"expression": "(1 + ", "frameId": frame["id"],
                                     "context": "watch"})
        self.assertFalse(bad["success"])
        self.assertFalse(a.request("variables", {"variablesReference": 987654})["success"])
        self.assertFalse(a.request("scopes", {"frameId": 123})["success"])
        said = [m for m in a.kept if m.get("event") == "output"]
        self.assertGreaterEqual(len(said), 2)
        seq = a.request("disconnect", {}, wait=False)
        self.assertTrue(a.response(seq)["success"])
        self.assertEqual(a.process.wait(10), 0)


class Noise(Case):
    def test_random_bytes_then_a_request(self):
        """Bytes that are no protocol are dropped (said on the console at most); the requests
        after them are answered."""
        rng = random.Random(27)
        a = self.adapter()
        for _ in range(40):
            junk = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300)))
            if rng.random() < 0.5:
                junk = b"Content-Length: %d\r\n\r\n" % rng.randrange(0, 40) + junk
            a.write_raw(junk)
        a.write_raw(b"\r\n\r\nContent-Length: 3\r\n\r\n[1]")
        answer = a.request("initialize", {"adapterID": "zoq"}, timeout=20)
        self.assertTrue(answer["success"])
        self.assertIn("supportsConfigurationDoneRequest", answer["body"])
        seq = a.request("disconnect", {}, wait=False)
        self.assertTrue(a.response(seq)["success"])
        self.assertEqual(a.process.wait(10), 0)


def main():
    global ZOQ
    ZOQ = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
