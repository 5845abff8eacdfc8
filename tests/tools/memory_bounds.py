"""The peak memory (resident set) of zoq on inputs of 30 MB, against four times the input plus
what the same command takes on an empty script. Each text was once kept in several copies at
once (the script, its running copy, the argument read, the converted expression and its cache
key), and the checker kept a record of every variable use. The language server read a document
through Qt's JSON (the parsed message, the text in UTF-16 and back in UTF-8, the frame as it
grew), so it held about twelve copies of it.
Usage: memory_bounds.py write WORK, then memory_bounds.py measure ZOQ WORK"""
import json
import os
import shutil
import subprocess
import sys

SIZE = 30 * 1000 * 1000
INPUTS = {
    "empty.zoq": lambda: "newvar x;\r\n",
    "line.zoq": lambda: "newvar x;\r\n" + "x = 1; " * (SIZE // 7) + "\r\n",
    "kept.zoq": lambda: 'newvar s;\r\ns = "' + "a" * SIZE + '";\r\nscreenput len(s);\r\n',
    "handed.zoq": lambda: 'screenput len("' + "a" * SIZE + '");\r\n',
}
# Documents of one line for the language server, with a few characters that travel escaped.
DOCUMENTS = {
    "empty-document.zoq": lambda: "newvar x;",
    "document.zoq": lambda: "newvar x; " + ("x = 1; " * 1000 + 'x = "\u00e9\t\U0001F600"; ') *
                            (SIZE // 7022),
}
RUN = ["run", "--headless", "--raw"]
CASES = [
    ("check of one line of statements", ["check"], "line.zoq", ""),
    ("run of a long literal kept in a variable", RUN, "kept.zoq", str(SIZE)),
    ("run of a long literal handed to a call", RUN, "handed.zoq", str(SIZE)),
]
URI = "file:///work/document.zoq"


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def session(text):
    """What a client sends to open the document, and then, once its diagnostics have come, to
    ask for its symbols and end the server."""
    document = {"uri": URI, "languageId": "zoq", "version": 1, "text": text}
    opening = b"".join([
        frame({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}}),
        frame({"jsonrpc": "2.0", "method": "initialized", "params": {}}),
        frame({"jsonrpc": "2.0", "method": "textDocument/didOpen",
               "params": {"textDocument": document}}),
    ])
    closing = b"".join([
        frame({"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol",
               "params": {"textDocument": {"uri": URI}}}),
        frame({"jsonrpc": "2.0", "id": 3, "method": "shutdown"}),
        frame({"jsonrpc": "2.0", "method": "exit"}),
    ])
    return opening, closing


def write(work):
    for name, text in INPUTS.items():
        with open(os.path.join(work, name), "w", newline="") as f:
            f.write(text())
    for name, text in DOCUMENTS.items():
        with open(os.path.join(work, name), "w", encoding="utf-8", newline="") as f:
            f.write(text())
        for part, data in zip((".open", ".close"), session(text())):
            with open(os.path.join(work, name + part), "wb") as f:
                f.write(data)


def finish(process, out):
    """The peak resident set of the process in KiB, its exit status and the output given."""
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_maxrss, process.returncode, out


def run(zoq, args):
    process = subprocess.Popen([zoq, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    return finish(process, process.stdout.read().decode())


def read_message(stream):
    """The next message of the server's output, or nothing at its end."""
    length = 0
    for line in iter(stream.readline, b""):
        if not line.strip():
            return json.loads(stream.read(length))
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    return None


def serve(zoq, path):
    """zoq lsp through the session on the document; the output is the server's messages. The
    rest of the session waits for the diagnostics, so that the check runs on the whole text."""
    process = subprocess.Popen([zoq, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    messages = []
    with open(path + ".open", "rb") as opening:
        shutil.copyfileobj(opening, process.stdin)
    process.stdin.flush()
    while not messages or messages[-1].get("method") != "textDocument/publishDiagnostics":
        message = read_message(process.stdout)
        if message is None:
            break
        messages.append(message)
    with open(path + ".close", "rb") as closing:
        shutil.copyfileobj(closing, process.stdin)
    process.stdin.close()
    messages.extend(iter(lambda: read_message(process.stdout), None))
    return finish(process, messages)


def served(messages):
    """Whether the server answered the session: no diagnostics, no symbols, a clean shutdown."""
    published = [m["params"]["diagnostics"] for m in messages
                 if m.get("method") == "textDocument/publishDiagnostics"]
    results = {m["id"]: m.get("result", m.get("error")) for m in messages if "id" in m}
    return published == [[]] and results.get(2) == [] and 3 in results and results[3] is None


def measure_one(name, command, path, empty, check):
    """What is wrong with one case, or nothing: its peak against four times the input."""
    base, _, _ = command(empty)
    peak, status, out = command(path)
    size = os.path.getsize(path) // 1024
    print("%s: %d KiB for %d KiB of input (%d KiB empty)" % (name, peak, size, base))
    if status != 0 or not check(out):
        return "%s: status %d, output %r" % (name, status, str(out)[:80])
    # The address sanitizer's shadow memory and quarantine are no copies of ours.
    if "ASAN_OPTIONS" not in os.environ and peak > 4 * size + base:
        return "%s: %d KiB, more than four times the input plus %d KiB" % (name, peak, base)
    return None


def measure(zoq, work):
    failures = []
    for name, args, input_name, expected in CASES:
        failures.append(measure_one(
            name, lambda path, args=args: run(zoq, [*args, path]),
            os.path.join(work, input_name), os.path.join(work, "empty.zoq"),
            lambda out, expected=expected: out == expected))
    failures.append(measure_one(
        "language server on a document of one line", lambda path: serve(zoq, path),
        os.path.join(work, "document.zoq"), os.path.join(work, "empty-document.zoq"), served))
    failures = [failure for failure in failures if failure]
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        sys.exit(measure(sys.argv[2], sys.argv[3]))
