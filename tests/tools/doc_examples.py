"""Every example in docs/ runs, and shows what the docs say it shows.

Two kinds of example (docs/README.md describes both for writers of docs):

Script examples: a fenced block tagged `zoq` holding a whole script, optionally followed by a
fenced block tagged `input` (the lines typed, fed to stdin), followed by a fenced block tagged
`output`: what the run writes to stdout and stderr, in the order written. CR LF is shown as a line
break; a last line break of the run's output and of the block are not told apart; a line holding
only `...` stands for any number of lines. Only blank lines may stand between the blocks of one
example. A `zoq` block without its `output` block fails.

Example lines: a list item `- Example: CLAUSE; CLAUSE.` of a reference entry, where a clause is
`[after `SETUP`, ]`EXPR` gives RESULT[ (remark)]` or `[after `SETUP`, ]`EXPR` fails with
`DESCRIPTION`[ (remark)]`. The test runs SETUP and then `screenput EXPR;` as a plain script and
checks RESULT:
    `TEXT`                             exactly that text, with no error
    the empty text                     nothing, with no error
    the elements X, Y and Z            an array of exactly these elements (each `TEXT` or the
                                       empty text)
    one of `A` to `B`                  300 draws: each an integer from A to B, each of them drawn
    a number from `A` to below `B`     300 draws: each a number at least A and below B, no two
                                       alike
and `fails with` is an "RPN Error" with that description, naming EXPR, that ends the run.
What SETUP writes comes first in the output and is not part of the result. An `Example:` line that
does not read this way fails, so does an item that only looks like one (`- Examples:`), and so
does an entry of builtins.md that shows no example: no example escapes the test.

Each run is `zoq run --headless example.zoq` in a folder of its own (so an error's
`at example.zoq:LINE:COL` line names that file), with ZOQ_TYPE_DELAY=0.
"""

import glob
import os
import re
import subprocess
import sys

zoq, root, work = sys.argv[1:4]
fence = re.compile(r"^```(\w*)[ \t]*\n(.*?)^```[ \t]*$", re.M | re.S)
failures = []
runs = 0
DRAWS = 300


class Unreadable(Exception):
    pass


def run(script, stdin=b"", merged=False):
    """Runs the script in a folder of its own: (stdout, stderr, status), CR LF kept. Merged,
    stderr goes where stdout goes, in the order written."""
    global runs
    runs += 1
    folder = os.path.join(work, f"run{runs}")
    os.makedirs(folder)
    with open(os.path.join(folder, "example.zoq"), "w", encoding="utf-8") as f:
        f.write(script)
    errors = subprocess.STDOUT if merged else subprocess.PIPE
    try:
        done = subprocess.run([zoq, "run", "--headless", "example.zoq"], cwd=folder, input=stdin,
                              stdout=subprocess.PIPE, stderr=errors, timeout=30)
    except subprocess.TimeoutExpired:
        return "<no end within 30 seconds>", "", None
    decode = lambda b: b.decode("utf-8", "replace") if b else ""
    return decode(done.stdout), decode(done.stderr), done.returncode


# ---- Script examples -----------------------------------------------------------------------


def blocks(text):
    """Each fenced block with its tag, text, line and the text that follows it up to the next."""
    found = list(fence.finditer(text))
    for i, m in enumerate(found):
        gap_end = found[i + 1].start() if i + 1 < len(found) else len(text)
        yield m.group(1), m.group(2), text.count("\n", 0, m.start()) + 1, text[m.end():gap_end]


def output_matches(expected, actual):
    """Whole lines compared; a line `...` of the expected output stands for any lines."""
    def lines(text):
        return text[:-1] if text.endswith("\n") else text
    pattern = "".join(r"(?:.*\n)*?" if line == "..." else re.escape(line) + r"\n"
                      for line in lines(expected).split("\n"))
    return re.fullmatch(pattern, lines(actual) + "\n") is not None


def script_examples(name, text):
    items = list(blocks(text))
    for i, (tag, script, line, gap) in enumerate(items):
        if tag != "zoq":
            continue
        following = items[i + 1 : i + 3]
        stdin, expected = b"", None
        for j, (next_tag, body, _, next_gap) in enumerate(following):
            gap_before = gap if j == 0 else following[j - 1][3]
            if gap_before.strip():
                break
            if next_tag == "input" and j == 0:
                stdin = body.encode()
            elif next_tag == "output":
                expected = body
                break
            else:
                break
        yield line, script, stdin, expected


def check_script(name, line, script, stdin, expected):
    if expected is None:
        return f"{name}:{line}: an example without its output block"
    actual = run(script, stdin, merged=True)[0].replace("\r\n", "\n")
    if not output_matches(expected, actual):
        return (f"{name}:{line}: the example's output differs\n"
                f"--- shown\n{expected}--- actual\n{actual}\n---")
    return None


# ---- Example lines -------------------------------------------------------------------------

CODE = r"`([^`]*)`"
EMPTY = "the empty text"


def example_lines(text):
    """Each `- Example:` item with its continuation lines joined, and its line number. An item
    that only looks like one (`- Examples:`, `* Example:`) comes back as None."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        m = re.match(r"^(\s*)- Example:(.*)$", line)
        if not m:
            if re.match(r"^\s*[-*+]\s*\**examples?\b", line, re.I):
                yield i + 1, None
            continue
        item = m.group(2).strip()
        for more in lines[i + 1 :]:
            if not more.startswith(m.group(1) + "  ") or not more.strip():
                break
            item += " " + more.strip()
        yield i + 1, item


class Reader:
    """Reads an example item clause by clause; Unreadable names where it stops making sense."""

    def __init__(self, text):
        self.text, self.at = text, 0

    def take(self, pattern):
        m = re.compile(pattern).match(self.text, self.at)
        if m:
            self.at = m.end()
        return m

    def expect(self, pattern, what):
        m = self.take(pattern)
        if not m:
            raise Unreadable(f"expected {what} at: {self.text[self.at:]!r}")
        return m

    def element(self):
        m = self.take(CODE)
        if m:
            return m.group(1)
        self.expect(EMPTY, "an element")
        return ""

    def result(self):
        if self.take(EMPTY):
            return ("text", "")
        if m := self.take(r"one of " + CODE + " to " + CODE):
            return ("integers", int(m.group(1)), int(m.group(2)))
        if m := self.take(r"a number from " + CODE + " to below " + CODE):
            return ("numbers", float(m.group(1)), float(m.group(2)))
        if self.take(r"the elements "):
            elements = [self.element()]
            while self.take(r", "):
                elements.append(self.element())
            self.expect(r" and ", "' and ' before the last element")
            elements.append(self.element())
            return ("elements", elements)
        return ("text", self.expect(CODE, "a result").group(1))

    def clauses(self):
        found = []
        while True:
            setup = self.take(r"after " + CODE + ", ")
            expr = self.expect(CODE, "an expression").group(1)
            if fault := self.take(r" fails with " + CODE):
                result = ("fault", fault.group(1))
            else:
                self.expect(r" gives ", "' gives ' or ' fails with '")
                result = self.result()
            found.append((setup.group(1) if setup else "", expr, result))
            self.take(r" \([^()]*\)")
            if self.take(r"\.$"):
                return found
            self.expect(r"; ", "'; ' or a final '.'")


def screenput_lines(expr, times=1):
    return "".join(f"screenput {expr};\nscreen;\n" for _ in range(times))


def clause_script(expr, result):
    """The statements after the setup that show the clause's result."""
    if result[0] == "elements":
        return (f"newvar example.result[];\nexample.result = {expr};\n"
                + screenput_lines("ubound(example.result)")
                + "".join(screenput_lines(f"example.result[{i}]") for i in range(len(result[1]))))
    if result[0] in ("integers", "numbers"):
        return screenput_lines(expr, DRAWS)
    return f"screenput {expr};\n"


def judge_draws(result, out):
    """None when every draw lies in the range the clause names, else what differs."""
    kind, low, high = result
    draws = out.split("\r\n")
    if draws[-1] != "" or len(draws) != DRAWS + 1:
        return f"not {DRAWS} draws: {out!r}"
    draws = draws[:-1]
    if kind == "integers":
        wanted = {str(n) for n in range(low, high + 1)}
        if set(draws) != wanted:
            return f"not every draw from {low} to {high}, nor each of them: {sorted(set(draws))}"
        return None
    try:
        numbers = [float(d) for d in draws]
    except ValueError:
        return f"draws that are no numbers: {draws[:10]}..."
    if any(not (low <= n < high) for n in numbers) or len(set(draws)) != len(draws):
        return f"draws out of range or alike: {draws[:10]}..."
    return None


def check_clause(setup, expr, result):
    """None when the clause holds, else what differs."""
    before = run(setup + "\n")[0] if setup else ""
    out, err, status = run(setup + "\n" + clause_script(expr, result))
    shown = f"stdout {out!r}, stderr {err!r}, status {status}"
    if not out.startswith(before):
        return f"the setup's output {before!r} does not come first: {shown}"
    out = out[len(before):]
    kind = result[0]
    if kind == "fault":
        head = f"Zoq Error\nRPN Error\n{result[1]}\r\nExpression: {expr}\n"
        return None if status == 1 and out == "" and err.startswith(head) else shown
    if status != 0 or err:
        return shown
    if kind == "text":
        return None if out == result[1] else shown
    if kind == "elements":
        expected = "".join(f"{e}\r\n" for e in [str(len(result[1]) - 1)] + result[1])
        return None if out == expected else f"expected {expected!r}, {shown}"
    return judge_draws(result, out)


def inline_examples(name, text):
    """(count, failures) of the page's example lines."""
    count, found = 0, []
    for line, item in example_lines(text):
        if item is None:
            found.append(f"{name}:{line}: an example item not written `- Example:`")
            continue
        try:
            clauses = Reader(item).clauses()
        except Unreadable as e:
            found.append(f"{name}:{line}: an Example line that does not read as one: {e}")
            continue
        for setup, expr, result in clauses:
            count += 1
            differs = check_clause(setup, expr, result)
            if differs:
                found.append(f"{name}:{line}: `{expr}` does not give what is shown: {differs}")
    return count, found


def entries_without_example(name, text):
    """Every built-in's and library function's entry shows an example, so a new entry cannot
    come without one."""
    if name not in (os.path.join("docs", "builtins.md"), os.path.join("docs", "library.md")):
        return []
    sections = re.split(r"^(?=### )", text, flags=re.M)[1:]
    return [f"{name}: the entry {s.splitlines()[0]!r} shows no example" for s in sections
            if not re.search(r"^- Example:|^```zoq", s, re.M)]


scripts = inline = 0
for doc in sorted(glob.glob(f"{root}/docs/**/*.md", recursive=True)):
    name = os.path.relpath(doc, root)
    text = open(doc, encoding="utf-8").read()
    for example in script_examples(name, text):
        scripts += 1
        failure = check_script(name, *example)
        if failure:
            failures.append(failure)
    count, found = inline_examples(name, text)
    inline += count
    failures += found + entries_without_example(name, text)

for f in failures:
    print("FAIL", f)
print(f"{scripts} script examples and {inline} example clauses run, {len(failures)} failed")
sys.exit(1 if failures or scripts == 0 or inline == 0 else 0)
