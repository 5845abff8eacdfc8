"""The language server at the protocol level: every feature on a fixture script, the checker's
mistakes as diagnostics (compared with what `zoq check` prints for the same text), the document
sync, and bad input on the wire. Usage: lsp_test.py ZOQ"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_client import Server  # noqa: E402

ZOQ = None
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(HERE, "fixture.zoq")
URI = "file:///project/fixture.zoq"


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def position_of(text, needle, occurrence=0, within=0):
    """The protocol position of the needle's occurrence (plus within characters into it)."""
    at = -1
    for _ in range(occurrence + 1):
        at = text.index(needle, at + 1)
    at += within
    line = text.count("\n", 0, at)
    start = text.rfind("\n", 0, at) + 1
    return {"line": line, "character": utf16_length(text[start:at])}


def doc(uri=URI):
    return {"textDocument": {"uri": uri}}


def at(text, needle, occurrence=0, within=0, uri=URI):
    params = doc(uri)
    params["position"] = position_of(text, needle, occurrence, within)
    return params


def check_output(text):
    """What `zoq check` prints for the text, as (line, UTF-16 column, severity, message)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "s.zoq")
        with open(path, "wb") as f:
            f.write(text.encode())
        out = subprocess.run([ZOQ, "check", path], capture_output=True, timeout=30).stdout
    lines = text.split("\n")
    found = []
    for row in out.decode().splitlines():
        match = re.match(r".*?:(\d+):(\d+): (error|warning): (.*)$", row)
        line, column = int(match.group(1)) - 1, int(match.group(2)) - 1
        prefix = lines[line].encode()[:column].decode(errors="replace")
        found.append((line, utf16_length(prefix), match.group(3), match.group(4)))
    return found


def published(diagnostics):
    severity = {1: "error", 2: "warning"}
    return [(d["range"]["start"]["line"], d["range"]["start"]["character"],
             severity[d["severity"]], d["message"]) for d in diagnostics]


def reference_entry(heading_start):
    """The body of the `### ` entry of docs/ whose heading starts so."""
    for name in sorted(os.listdir(os.path.join(ROOT, "docs"))):
        if not name.endswith(".md"):
            continue
        with open(os.path.join(ROOT, "docs", name), encoding="utf-8") as f:
            text = f.read()
        match = re.search(r"^### " + re.escape(heading_start) + r".*\n((?:(?!#).*\n)*)", text,
                          re.M)
        if match:
            return match.group(1).strip()
    raise KeyError(heading_start)


def reference_texts():
    texts = []
    for name in ("builtins.md", "files.md", "language.md", "library.md", "sockets.md"):
        with open(os.path.join(ROOT, "docs", name), encoding="utf-8") as f:
            texts.append(f.read())
    return texts


# The keywords that have no entry or table row of their own, and the section that describes
# each: what hover shows for them.
KEYWORD_SECTIONS = {
    "newvar": "Variables and arrays", "resize": "Variables and arrays",
    "preserve": "Variables and arrays", "set": "Scripts, statements and comments",
    "call": "Scripts, statements and comments", "function": "Functions",
    "screenin": "Input", "screenpass": "Input", "getch": "Input", "cancel_input": "Input",
    "switch": "Switch", "case": "Switch", "default": "Switch", "break": "Switch",
    "endswitch": "Switch", "winsock": "Declaring instances", "sock": "Commands",
    "then": "if, elseif, else, endif", "to": "for, next, exit_for;",
    "step": "for, next, exit_for;", "exit_do": "do until, do while, loop",
    "continue": "do until, do while, loop",
}


def keyword_entry(word):
    """The first line hover shows for a keyword: its `### ` entry (a heading that lists it), its
    row of a statement table, or the section KEYWORD_SECTIONS names."""
    for text in reference_texts():
        for heading in re.findall(r"^### (.*)$", text, re.M):
            if re.match(r"[\w.]+\(", heading):
                continue  # a built-in's entry
            pieces = re.split(r",| and | / ", heading)
            if any(re.match(r"\s*([\w.~]*)", p).group(1).lower() == word for p in pieces):
                return "**%s**" % heading.strip()
    for text in reference_texts():
        for row in re.findall(r"^\| (`[^|]*?) *\|", text, re.M):
            spans = re.findall(r"`([^`]*)`", row)
            if any(re.match(r"[\w.~]*", s).group(0).lower() == word for s in spans):
                return row
    return "**%s**" % KEYWORD_SECTIONS[word]


def documented_builtins():
    """The names of the built-ins that docs/ describes, one `### name(args)` entry each."""
    names = set()
    for name in os.listdir(os.path.join(ROOT, "docs")):
        if name.endswith(".md"):
            with open(os.path.join(ROOT, "docs", name), encoding="utf-8") as f:
                names |= set(re.findall(r"^### ([a-z_.0-9]+)\(", f.read(), re.M))
    return names


# The mistakes of a newcomer, each as a whole script (LF line ends, as an editor may hold it).
MISTAKES = [
    ("missing semicolon", "function main()\n{\n    newvar x = 1;\n    screenout x\n"
     "    screenout \"b\";\n}\n"),
    ("missing then", "function main()\n{\n    newvar x;\n    if x == 1\n        screenout x;\n"
     "    endif\n}\n"),
    ("missing to", "function main()\n{\n    newvar i;\n    for i = 1;\n    next i;\n}\n"),
    ("missing endif", "function main()\n{\n    newvar x = 1;\n    if x == 1 then\n}\n"),
    ("missing loop", "function main()\n{\n    newvar x = 1;\n    do while x < 3;\n        x++;\n}\n"),
    ("next without for", "function main()\n{\n    newvar i;\n    next i;\n}\n"),
    ("undefined function", "function main()\n{\n    screenout nothere(1);\n}\n"),
    ("wrong argument count", "function f(a, b)\n{\n    return a + b;\n}\nfunction main()\n{\n"
     "    screenout f(1);\n}\n"),
    ("built-in argument count", "function main()\n{\n    screenout len(\"a\", 2) & mid(\"b\");\n}\n"),
    ("library argument count", "function main()\n{\n    screenout sqrt(1, 2) & min(3);\n}\n"),
    ("undeclared variable after wide characters",
     "function main()\n{\n    screenout \"Zoë 😀 \" & nothere;\n}\n"),
    ("stray text between functions", "function a()\n{\n}\nx = 1;\nfunction main()\n{\n}\n"),
    ("labels outside their blocks", "function main()\n{\n    case 1:\n    else\n    continue;\n}\n"),
    ("CR LF line ends", "function main()\r\n{\r\n    screenout nothere(1);\r\n}\r\n"),
    ("mixed line ends", "function main()\r\n{\n    newvar x;\r\n    screenout nothere(1);\n"
     "    screenout x & y;\r\n}\n"),
    ("plain code", "newvar x = 1;\nscreenout y;\n"),
    ("comparison with a text that is no number",
     "function main()\n{\n    newvar line;\n    if line == \"/quit\" then\n    endif\n}\n"),
    ("else if for elseif", "function main()\n{\n    newvar x;\n    if x then\n    else if x then\n"
     "    endif\n}\n"),
]


class Protocol(unittest.TestCase):
    def setUp(self):
        self.server = Server(ZOQ)
        with open(FIXTURE, "rb") as f:
            self.text = f.read().decode()

    def tearDown(self):
        if self.server.process.poll() is None:
            self.server.process.kill()
        self.server.process.wait(timeout=10)
        for stream in (self.server.process.stdin, self.server.process.stdout,
                       self.server.process.stderr):
            try:
                stream.close()
            except OSError:
                pass

    def open(self, text=None, uri=URI):
        self.server.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "zoq", "version": 1,
            "text": self.text if text is None else text}})
        return self.server.diagnostics(uri)

    def result(self, method, params):
        answer = self.server.request(method, params)
        self.assertNotIn("error", answer, method)
        return answer["result"]

    def error_code(self, answer):
        self.assertIn("error", answer)
        return answer["error"]["code"]

    # --- life cycle ---

    def test_requests_before_initialize_are_refused(self):
        answer = self.server.request("textDocument/hover", at(self.text, "add"))
        self.assertEqual(self.error_code(answer), -32002)
        capabilities = self.server.initialize()["result"]["capabilities"]
        self.assertEqual(capabilities["textDocumentSync"]["change"], 2)
        for provider in ("hoverProvider", "definitionProvider", "referencesProvider",
                         "documentSymbolProvider"):
            self.assertTrue(capabilities[provider], provider)
        self.assertIn("(", capabilities["signatureHelpProvider"]["triggerCharacters"])

    def test_stdio_option_and_bad_arguments(self):
        with_option = Server(ZOQ, options=["--stdio"])
        self.assertIn("capabilities", with_option.initialize()["result"])
        self.assertEqual(with_option.close(), 1)
        for stream in (with_option.process.stdout, with_option.process.stderr):
            stream.close()
        wrong = subprocess.run([ZOQ, "lsp", "--tcp"], capture_output=True, timeout=30)
        self.assertEqual(wrong.returncode, 2)
        self.assertIn(b"unexpected argument '--tcp'", wrong.stderr)

    def test_shutdown_then_exit(self):
        self.server.initialize()
        self.assertIsNone(self.result("shutdown", None))
        answer = self.server.request("textDocument/documentSymbol", doc())
        self.assertEqual(self.error_code(answer), -32600)
        self.server.notify("exit", None)
        self.assertEqual(self.server.process.wait(timeout=10), 0)

    def test_exit_without_shutdown_fails(self):
        self.server.initialize()
        self.server.notify("exit", None)
        self.assertEqual(self.server.process.wait(timeout=10), 1)

    def test_end_of_input_ends_the_server(self):
        self.server.initialize()
        self.assertEqual(self.server.close(), 1)

    # --- diagnostics ---

    def test_fixture_is_clean(self):
        self.server.initialize()
        self.assertEqual(self.open(), [])

    def test_diagnostics_are_what_check_reports(self):
        self.server.initialize()
        for number, (name, script) in enumerate(MISTAKES):
            with self.subTest(name):
                uri = "file:///project/mistake%d.zoq" % number
                diagnostics = self.open(script, uri)
                expected = check_output(script)
                self.assertTrue(expected, "the mistake must be one the checker reports")
                self.assertEqual(published(diagnostics), expected)

    def test_examples_get_what_check_reports(self):
        self.server.initialize()
        folder = os.path.join(ROOT, "examples")
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".zoq"):
                continue
            with self.subTest(name):
                with open(os.path.join(folder, name), "rb") as f:
                    text = f.read().decode("utf-8", errors="replace")
                diagnostics = self.open(text, "file:///examples/" + name)
                self.assertEqual(published(diagnostics), check_output(text))

    def test_wide_characters_count_in_utf16(self):
        self.server.initialize()
        script = "function main()\n{\n    screenout \"😀😀\" & nothere;\n}\n"
        (diagnostic,) = self.open(script)
        line = script.split("\n")[2]
        self.assertEqual(diagnostic["range"]["start"],
                         {"line": 2, "character": utf16_length(line[:line.index("nothere")])})
        self.assertEqual(diagnostic["range"]["end"]["character"] -
                         diagnostic["range"]["start"]["character"], len("nothere"))

    def test_closing_clears_the_diagnostics(self):
        self.server.initialize()
        self.assertTrue(self.open(MISTAKES[0][1]))
        self.server.notify("textDocument/didClose", doc())
        self.assertEqual(self.server.diagnostics(URI), [])
        answer = self.server.request("textDocument/documentSymbol", doc())
        self.assertEqual(self.error_code(answer), -32602)

    # --- document sync ---

    def change(self, edits, version=2):
        self.server.notify("textDocument/didChange", {
            "textDocument": {"uri": URI, "version": version}, "contentChanges": edits})

    def test_incremental_changes_follow_the_text(self):
        self.server.initialize()
        self.open()
        text = self.text
        # Each edit as the protocol gives it, applied here to a copy as well.
        edits = [("total = add(1, 2);", 0, 5, "totl"),      # an undeclared name
                 ("\"Zoë 😀\"", 0, 6, "éé"),                 # after wide characters
                 ("screenout len(name)", 0, 0, "// "),       # a comment in front
                 ("totl", 0, 4, "total")]                    # the mistake mended
        for needle, occurrence, length, new in edits:
            with self.subTest(needle):
                start = text.index(needle)
                for _ in range(occurrence):
                    start = text.index(needle, start + 1)
                edit_range = {"start": position_of(text, needle, occurrence),
                              "end": position_of(text, needle, occurrence, length)}
                text = text[:start] + new + text[start + length:]
                self.change([{"range": edit_range, "text": new}])
                self.assertEqual(published(self.server.diagnostics(URI)), check_output(text))
        symbols = self.result("textDocument/documentSymbol", doc())
        self.assertEqual([s["name"] for s in symbols], ["add", "shout", "main"])

    def test_full_change_replaces_the_text(self):
        self.server.initialize()
        self.open()
        self.change([{"text": MISTAKES[6][1]}])
        self.assertEqual(published(self.server.diagnostics(URI)), check_output(MISTAKES[6][1]))
        self.change([{"text": self.text}], version=3)
        self.assertEqual(self.server.diagnostics(URI), [])

    def test_texts_read_in_every_spelling(self):
        """A document's text is read from the frame's bytes as a JSON parser reads it, in
        whatever spelling the client chose; a text the parser refuses is a broken message."""
        self.server.initialize()
        script = "' Zo\u00eb \U0001F600\tok\nfunction main()\r\n{\n    screenout \"/\" & nothere;\n}\n"
        units = script.encode("utf-16-be")
        every = "".join("\\u%02x%02X" % (units[i], units[i + 1]) for i in range(0, len(units), 2))
        spellings = [
            ("escaped to ASCII", b'"text"', json.dumps(script).encode()),
            ("UTF-8 as written", b'"text"', json.dumps(script, ensure_ascii=False).encode()),
            ("every character escaped, the key too", b'"te\\u0078t"', b'"%s"' % every.encode()),
            ("slashes escaped", b'"text"', json.dumps(script).replace("/", "\\/").encode()),
        ]

        def opening(uri, key, value):
            body = (b'{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":'
                    b'{"uri":"%s","languageId":"zoq","version":1,%s:%s}}}' %
                    (uri.encode(), key, value))
            return b"Content-Length: %d\r\n\r\n" % len(body) + body

        for number, (name, key, value) in enumerate(spellings):
            with self.subTest(name):
                uri = "file:///project/spelling%d.zoq" % number
                self.server.write_raw(opening(uri, key, value))
                self.assertEqual(published(self.server.diagnostics(uri)), check_output(script))
                symbols = self.result("textDocument/documentSymbol", doc(uri))
                self.assertEqual([(s["name"], s["range"]["start"]) for s in symbols],
                                 [("main", {"line": 1, "character": 0})])
        # A lone surrogate is read as "?", which the checker's message shows.
        lone = "function main()\n{\n    screenout \"\U0001F600\" & ?;\n}\n"
        self.server.write_raw(opening("file:///project/lone.zoq", b'"text"',
                                      json.dumps(lone).replace("?", "\\ud83d").encode()))
        self.assertEqual(published(self.server.diagnostics("file:///project/lone.zoq")),
                         check_output(lone))
        refused = [
            ("a short \\u", b'"screenout \\u12;"', "invalid escape sequence"),
            ("bytes that are no UTF-8", b'"screenout \xff;"', "invalid UTF8 string"),
            ("an unterminated text", b'"screenout \\"}}}', "unterminated string"),
        ]
        for name, value, message in refused:
            with self.subTest(name):
                self.server.write_raw(opening(URI, b'"text"', value))
                answer = self.server.take(lambda m: "error" in m and m.get("id") is None)
                self.assertEqual(answer["error"],
                                 {"code": -32700, "message": "not JSON: " + message})
                # The server is still there and in step with the client.
                self.assertTrue(self.result("textDocument/documentSymbol",
                                            doc("file:///project/spelling0.zoq")))
        self.assertIsNone(self.server.process.poll())

    # --- features on the fixture ---

    def test_completion(self):
        self.server.initialize()
        self.open()
        items = self.result("textDocument/completion",
                            at(self.text, "total = add", 0))["items"]
        by_label = {item["label"]: item for item in items}
        for keyword in ("screenout", "if", "newvar", "do while", "endif", "function"):
            self.assertEqual(by_label[keyword]["kind"], 14, keyword)
        builtins = {item["label"] for item in items if item["kind"] == 3 and
                    item["label"] not in ("add", "shout", "main")}
        self.assertEqual(builtins, documented_builtins())
        self.assertEqual(by_label["mid"]["detail"], "mid(text, start)")
        self.assertIn(reference_entry("len(").splitlines()[0],
                      by_label["len"]["documentation"]["value"])
        for variable in ("zoq.crlf", "zoq.args", "True", "False"):
            self.assertEqual(by_label[variable]["kind"], 21, variable)
        self.assertEqual(by_label["add"]["detail"], "function add(a, b)")
        self.assertEqual(by_label["shout"]["detail"], "function shout(text)")
        # The variables of main and the globals, not those of another function.
        for variable in ("total", "name", "greeting"):
            self.assertEqual(by_label[variable]["kind"], 6, variable)
        for foreign in ("loud", "text", "a", "b"):
            self.assertNotIn(foreign, by_label)
        inside_add = self.result("textDocument/completion", at(self.text, "a + b"))["items"]
        labels = {item["label"] for item in inside_add}
        self.assertTrue({"a", "b", "greeting"} <= labels)
        self.assertFalse({"total", "loud"} & labels)

    def test_completion_after_zoq_dot_offers_system_variables(self):
        self.server.initialize()
        self.open()
        items = self.result("textDocument/completion",
                            at(self.text, "zoq.crlf", within=4))["items"]
        self.assertTrue(items)
        self.assertEqual({item["kind"] for item in items}, {21})

    def test_hover(self):
        self.server.initialize()
        self.open()
        cases = [
            ("builtin", at(self.text, "len(name)", within=1), reference_entry("len(")),
            ("builtin of several forms", at(self.text, "mid(name"),
             reference_entry("mid(text, start, length)")),
            ("keyword", at(self.text, "if total"), reference_entry("if, elseif")),
            ("statement of a table", at(self.text, "screenout len"), "types the text out"),
            ("system variable", at(self.text, "zoq.crlf", within=2), "System variables"),
            ("script function", at(self.text, "add(1, 2)"), "function add(a, b)"),
            ("keyword shown in a section", at(self.text, "newvar total"),
             "**Variables and arrays**"),
        ]
        for name, params, expected in cases:
            with self.subTest(name):
                hover = self.result("textDocument/hover", params)
                self.assertIn(expected.splitlines()[0], hover["contents"]["value"])
        self.assertIsNone(self.result("textDocument/hover", at(self.text, "1, 2")))

    def test_hover_shows_each_keyword_and_builtin_its_own_entry(self):
        """Every word completion offers as a keyword or a built-in, alone in a document."""
        self.server.initialize()
        self.open("x\n")
        items = self.result("textDocument/completion", at("x\n", "x"))["items"]
        keywords = {re.match(r"[\w.~]+", i["label"]).group(0) for i in items if i["kind"] == 14}
        builtins = {i["label"] for i in items if i["kind"] == 3}
        self.assertGreater(len(keywords), 50)
        self.assertEqual(builtins, documented_builtins())
        version = 1
        for word in sorted(keywords | builtins):
            text = word + ("(1)\n" if word in builtins else " x;\n")
            version += 1
            self.server.notify("textDocument/didChange", {
                "textDocument": {"uri": URI, "version": version},
                "contentChanges": [{"text": text}]})
            with self.subTest(word):
                hover = self.result("textDocument/hover", at(text, word, within=1))
                self.assertIsNotNone(hover)
                shown = hover["contents"]["value"]
                if word in builtins:
                    forms = [h for t in reference_texts()
                             for h in re.findall(r"^### (%s\(.*)$" % re.escape(word), t, re.M)]
                    self.assertTrue(forms)
                    for form in forms:
                        self.assertIn("```\n%s\n```" % form.strip(), shown)
                    self.assertTrue(shown.startswith("```\n%s(" % word), shown[:60])
                else:
                    self.assertEqual(shown.splitlines()[0], keyword_entry(word))

    def test_signature_help(self):
        self.server.initialize()
        self.open()
        cases = [
            ("second argument of a script function", at(self.text, "add(1, 2)", within=7),
             "add(a, b)", 1),
            ("first argument", at(self.text, "add(1, 2)", within=4), "add(a, b)", 0),
            ("third argument of a built-in", at(self.text, "mid(name, 1, 3)", within=13),
             "mid(text, start, length)", 2),
            ("inner call", at(self.text, "shout(greeting)", within=8), "shout(text)", 0),
        ]
        for name, params, label, active in cases:
            with self.subTest(name):
                help_ = self.result("textDocument/signatureHelp", params)
                chosen = help_["signatures"][help_["activeSignature"]]
                self.assertEqual(chosen["label"], label)
                self.assertEqual(help_["activeParameter"], active)
        self.assertIsNone(self.result("textDocument/signatureHelp", at(self.text, "total = 0")))

    def test_completion_of_a_declaration_offers_the_generic_socket_handlers(self):
        self.server.initialize()
        text = ("function main()\n{\n    winsock (\"c\" & 1);\n    screenout 1;\n}\n"
                "function sock_close(name)\n{\n}\nfunction sock_\n")
        self.open(text)
        items = self.result("textDocument/completion",
                            at(text, "function sock_\n", within=14))["items"]
        by_label = {item["label"]: item for item in items}
        self.assertEqual(by_label["sock_incoming"]["detail"],
                         "function sock_incoming(name, data, bytestotal)")
        self.assertEqual(by_label["sock_request"]["detail"],
                         "function sock_request(name, requestid)")
        self.assertEqual(by_label["sock_connect"]["detail"], "function sock_connect(name)")
        self.assertEqual(by_label["sock_error"]["detail"],
                         "function sock_error(name, number, description)")
        self.assertIn("NAME_incoming", by_label["sock_incoming"]["documentation"]["value"])
        # The script's own declaration comes first.
        self.assertEqual(by_label["sock_close"]["detail"], "function sock_close(name)")
        elsewhere = self.result("textDocument/completion", at(text, "1;"))["items"]
        self.assertFalse({"sock_incoming", "sock_request"} & {i["label"] for i in elsewhere})

    def test_library_names_yield_to_the_script(self):
        self.server.initialize()
        text = ("function round(x)\n{\n    round = x;\n}\nfunction main()\n{\n"
                "    screenout round(1) & sqrt(4) & rematch(\"a\", \"b\");\n}\n")
        self.assertEqual(self.open(text), [])
        items = self.result("textDocument/completion", at(text, "round(1)"))["items"]
        by_label = {item["label"]: item for item in items}
        self.assertEqual(by_label["round"]["detail"], "function round(x)")
        self.assertEqual(by_label["sqrt"]["detail"], "sqrt(number)")
        self.assertEqual(by_label["rematch"]["kind"], 3)
        self.assertIn(reference_entry("rematch(").splitlines()[0],
                      by_label["rematch"]["documentation"]["value"])
        hover = self.result("textDocument/hover", at(text, "round(1)"))
        self.assertIn("function round(x)", hover["contents"]["value"])
        hover = self.result("textDocument/hover", at(text, "sqrt(4)"))
        self.assertIn(reference_entry("sqrt(").splitlines()[0], hover["contents"]["value"])
        for needle, within, label in [("round(1)", 6, "round(x)"), ("sqrt(4)", 5, "sqrt(number)"),
                                      ("rematch(", 12, "rematch(text, pattern)")]:
            with self.subTest(label):
                help_ = self.result("textDocument/signatureHelp", at(text, needle, within=within))
                self.assertEqual(help_["signatures"][help_["activeSignature"]]["label"], label)

    def test_definition(self):
        self.server.initialize()
        self.open()
        cases = [
            ("function call", at(self.text, "add(total"), position_of(self.text, "add(a")),
            ("local variable", at(self.text, "total = add"), position_of(self.text, "total = 0")),
            ("global", at(self.text, "greeting)"), position_of(self.text, "greeting =")),
            ("parameter", at(self.text, "a + b"), position_of(self.text, "a, b")),
            ("local of another function", at(self.text, "loud &"),
             position_of(self.text, "loud =")),
        ]
        for name, params, expected in cases:
            with self.subTest(name):
                location = self.result("textDocument/definition", params)
                self.assertEqual(location["uri"], URI)
                self.assertEqual(location["range"]["start"], expected)
        self.assertIsNone(self.result("textDocument/definition", at(self.text, "len(name)")))

    def test_references_and_symbols(self):
        self.server.initialize()
        self.open()
        params = at(self.text, "add(1")
        params["context"] = {"includeDeclaration": True}
        starts = [loc["range"]["start"] for loc in self.result("textDocument/references", params)]
        self.assertEqual(starts, [position_of(self.text, "add(a"), position_of(self.text, "add(1"),
                                  position_of(self.text, "add(total")])
        params["context"] = {"includeDeclaration": False}
        self.assertEqual(len(self.result("textDocument/references", params)), 2)
        symbols = self.result("textDocument/documentSymbol", doc())
        self.assertEqual([(s["name"], s["kind"]) for s in symbols],
                         [("add", 12), ("shout", 12), ("main", 12)])
        main = symbols[2]
        self.assertEqual(main["range"]["start"], position_of(self.text, "function main"))
        self.assertEqual(main["range"]["end"]["line"], self.text.count("\n") - 1)
        self.assertEqual(main["selectionRange"]["start"], position_of(self.text, "main()"))

    # --- the protocol's errors ---

    def test_cancelled_request(self):
        self.server.initialize()
        self.open()
        hover = {"jsonrpc": "2.0", "id": 900, "method": "textDocument/hover",
                 "params": at(self.text, "add(1")}
        cancel = {"jsonrpc": "2.0", "method": "$/cancelRequest", "params": {"id": 900}}
        self.server.write_raw(Server.frame(hover) + Server.frame(cancel))
        self.assertEqual(self.error_code(self.server.response(900)), -32800)
        # A cancellation of a request already answered changes nothing.
        self.server.notify("$/cancelRequest", {"id": 1})
        self.assertTrue(self.result("textDocument/hover", at(self.text, "add(1")))

    def test_bad_requests(self):
        self.server.initialize()
        self.open()
        cases = [
            ("unknown method", "zoq/unknown", doc(), -32601),
            ("document never opened", "textDocument/hover",
             {"textDocument": {"uri": "file:///never.zoq"},
              "position": {"line": 0, "character": 0}}, -32602),
            ("no position", "textDocument/hover", doc(), -32602),
            ("negative position", "textDocument/completion",
             {"textDocument": {"uri": URI}, "position": {"line": -1, "character": 0}}, -32602),
            ("no document", "textDocument/definition", {}, -32602),
        ]
        for name, method, params, code in cases:
            with self.subTest(name):
                self.assertEqual(self.error_code(self.server.request(method, params)), code)
        # An unknown notification gets no answer; the next request is answered as usual.
        self.server.notify("zoq/unknownNotification", {})
        self.assertTrue(self.result("textDocument/documentSymbol", doc()))

    def test_bad_input_on_the_wire(self):
        self.server.initialize()
        self.open()
        cases = [
            ("body that is not JSON", b"Content-Length: 9\r\n\r\n{not json", -32700),
            ("JSON that is no message", Server.frame([1, 2, 3])[:0] +
             b"Content-Length: 7\r\n\r\n[1,2,3]", -32600),
            ("message without method", b"Content-Length: 2\r\n\r\n{}", -32600),
            ("broken header", b"Content-Lenght 12\r\n\r\n{\"id\": 1234}", -32700),
            ("length that is no number", b"Content-Length: twelve\r\n\r\n{}", -32700),
            ("huge length", b"Content-Length: 99999999999999\r\n\r\n{\"jsonrpc\": \"2.0\"}",
             -32700),
            ("overlong header line", b"X-Filler: " + b"x" * 100000 + b"\r\n\r\n", -32700),
        ]
        for name, data, code in cases:
            with self.subTest(name):
                self.server.write_raw(data + b"\r\n")
                answer = self.server.take(lambda m: "error" in m and m.get("id") is None)
                self.assertEqual(answer["error"]["code"], code)
                # The server is still there and in step with the client.
                self.assertTrue(self.result("textDocument/documentSymbol", doc()))
        self.assertIsNone(self.server.process.poll())

    def test_random_traffic_keeps_the_server_in_step(self):
        """Edits of script pieces at any place (also outside the text or at invalid positions),
        requests at such places and broken frames, in a fixed pseudo-random order: the server
        answers every request and stays in step with the client."""
        self.server.initialize()
        self.open()
        chance = random.Random(12)
        pieces = ["function ", "(", ")", "{", "}", "\"", "'", "//", "newvar ", "if ", "then",
                  "endif", "\r\n", "\n", "😀", "é", ",", ";", "len(", "mid(", "do while ",
                  "loop", "x", " ", "[", "]", "zoq.", "for i = 1 to ", "next ", "switch "]
        methods = ["textDocument/completion", "textDocument/hover", "textDocument/signatureHelp",
                   "textDocument/definition", "textDocument/references",
                   "textDocument/documentSymbol"]
        garbage = [b"Content-Length: 3\r\n\r\n{}]", b"garbage\r\n\r\n",
                   b"Content-Length: -1\r\n\r\n", b"Content-Length: 5\r\n\r\n[1,2]"]

        def place():
            return {"line": chance.choice([0, 1, 5, 20, 30, 100, -1, 2**31]),
                    "character": chance.choice([0, 1, 7, 200, -5, 2**40, 1.5])}

        asked = []
        for version in range(2000):
            roll = chance.random()
            if roll < 0.5:
                new = "".join(chance.choice(pieces) for _ in range(chance.randint(0, 5)))
                self.change([{"range": {"start": place(), "end": place()}, "text": new}],
                            version + 2)
            elif roll < 0.9:
                asked.append(self.server.request(chance.choice(methods), {
                    "textDocument": {"uri": URI}, "position": place(),
                    "context": {"includeDeclaration": True}}, wait=False))
            else:
                self.server.write_raw(chance.choice(garbage))
        # A clean frame after the garbage: the reader finds it again.
        self.server.write_raw(b"\r\n")
        self.change([{"text": self.text}], 5000)
        for ident in asked:
            answer = self.server.response(ident, timeout=30)
            self.assertTrue("result" in answer or answer["error"]["code"] == -32602, answer)
        symbols = self.result("textDocument/documentSymbol", doc())
        self.assertEqual([s["name"] for s in symbols], ["add", "shout", "main"])
        # Every diagnostics sent from here on are those of the fixture, which is clean.
        self.server.notifications.clear()
        self.change([{"text": self.text}], 5001)
        self.assertEqual(self.server.diagnostics(URI, timeout=30), [])
        self.assertIsNone(self.server.process.poll())

    # --- resources ---

    def test_memory_stays_flat_over_many_edits(self):
        self.server.initialize()
        self.open()
        insert = position_of(self.text, "total = add")

        def edit_batch(count, version):
            frames = b""
            for i in range(count):
                version += 1
                if i % 2 == 0:
                    change = {"range": {"start": insert, "end": insert}, "text": "x"}
                else:
                    end = dict(insert, character=insert["character"] + 1)
                    change = {"range": {"start": insert, "end": end}, "text": ""}
                frames += Server.frame({"jsonrpc": "2.0", "method": "textDocument/didChange",
                                        "params": {"textDocument": {"uri": URI,
                                                                    "version": version},
                                                   "contentChanges": [change]}})
            self.server.write_raw(frames)
            self.server.diagnostics(URI, timeout=60)
            self.result("textDocument/documentSymbol", doc())
            return version

        version = 1
        for _ in range(10):
            version = edit_batch(100, version)
        before = self.server.rss_kib()
        for _ in range(90):
            version = edit_batch(100, version)
        after = self.server.rss_kib()
        self.server.notifications.clear()
        # After an even number of edits the text is the fixture again, which is clean.
        self.change([{"range": {"start": insert, "end": insert}, "text": ""}], version + 1)
        self.assertEqual(self.server.diagnostics(URI), [])
        print("\nmemory after 1000 edits: %d KiB, after 10000 edits: %d KiB" % (before, after))
        if "ASAN_OPTIONS" not in os.environ:
            # The address sanitizer keeps freed memory in quarantine on purpose.
            self.assertLess(after - before, 4096)

    def test_diagnostics_latency_on_a_long_script(self):
        self.server.initialize()
        body = "".join("function f%d(a)\n{\n    newvar v = a * 2;\n    f%d = v;\n}\n" % (i, i)
                       for i in range(1000))
        text = body + "function main()\n{\n    screenout f1(2);\n}\n"
        self.assertGreaterEqual(text.count("\n"), 5000)
        self.open(text)
        line = text.count("\n") - 2
        timings = []
        for i in range(5):
            start = time.monotonic()
            self.change([{"range": {"start": {"line": line, "character": 4},
                                    "end": {"line": line, "character": 4}},
                          "text": " "}], version=2 + i)
            self.server.diagnostics(URI, timeout=60)
            timings.append(time.monotonic() - start)
        print("\ndiagnostics of a %d-line script after an edit: median %.1f ms" %
              (text.count("\n"), sorted(timings)[2] * 1000))

    def test_diagnostics_of_a_hundred_thousand_mistakes_on_one_line(self):
        # Each diagnostic's column was counted from the start of its line: minutes at this size.
        self.server.initialize()
        count = 100000
        self.server.notify("textDocument/didOpen", {"textDocument": {
            "uri": URI, "languageId": "zoq", "version": 1, "text": "y = 1; " * count}})
        diagnostics = self.server.diagnostics(URI, timeout=60)
        self.assertEqual(len(diagnostics), count)
        self.assertEqual([d["range"]["start"] for d in diagnostics],
                         [{"line": 0, "character": 7 * i} for i in range(count)])
        self.assertEqual({d["message"] for d in diagnostics},
                         {row[3] for row in check_output("y = 1; " * 3)})

    def test_outline_of_two_hundred_thousand_functions(self):
        # A search of the functions found so far for every word took minutes at this size, and
        # nothing else was answered meanwhile.
        self.server.initialize()
        count = 200000
        body = "".join("function f%d(a)\n{\n    newvar v = a * 2;\n    f%d = v;\n}\n" % (i, i)
                       for i in range(count))
        text = body + "function main()\n{\n    screenout f%d(2);\n}\n" % (count - 1)
        self.server.notify("textDocument/didOpen", {"textDocument": {
            "uri": URI, "languageId": "zoq", "version": 1, "text": text}})
        start = time.monotonic()
        symbols = self.server.request("textDocument/documentSymbol", doc(), wait=False)
        definition = self.server.request("textDocument/definition",
                                         at(text, "f%d(2)" % (count - 1)), wait=False)
        symbols = self.server.response(symbols, timeout=60)["result"]
        self.assertEqual(len(symbols), count + 1)
        self.assertEqual(symbols[-2]["name"], "f%d" % (count - 1))
        self.assertEqual(self.server.response(definition, timeout=60)["result"]["range"]["start"],
                         position_of(text, "f%d(a)" % (count - 1)))
        print("\noutline of %d functions: %.1f s" % (count, time.monotonic() - start))


if __name__ == "__main__":
    ZOQ = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
