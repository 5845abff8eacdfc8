#!/usr/bin/env bash
# The editor files: Vim's syntax file (run in Vim itself) and the TextMate grammar (its rules
# applied the way a TextMate engine applies them) give the same kind of highlight to comments,
# strings, numbers, keywords, statements, system variables and built-in calls; every statement
# keyword of the scanner's table and every built-in name is highlighted by both.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v vim >/dev/null || { echo "FAIL vim is not installed (scripts/setup installs it)"; exit 1; }

python3 - "$root" "$work" <<'PY'
import json, re, subprocess, sys

root, work = sys.argv[1], sys.argv[2]
vim_file = open(f"{root}/editors/vim/syntax/zoq.vim").read()
grammar = json.load(open(f"{root}/editors/textmate/syntaxes/zoq.tmLanguage.json"))
failures = []

# The built-in names as the Vim file lists them, and the statement keywords of the scanner.
builtins = []
for group in re.findall(r'zoqBuiltin "\\<\\%\((.*?)\\\)\\ze\(', vim_file):
    builtins += [n.replace("\\.", ".") for n in group.split("\\|")]
# The dispatcher's rows, {"name", least, most, function}, in the family files.
import glob
dispatched = set()
for family in glob.glob(f"{root}/src/builtins/*.cpp"):
    dispatched |= set(re.findall(r'\{"([a-z_.0-9]+)", -?\d+, [\w-]+, [\w<>]+(?:, true)*\}',
                                 open(family).read()))
for name in sorted(dispatched - set(builtins)):
    failures.append(f"the built-in {name!r} of the dispatcher is missing from the editor files")
scanner = open(f"{root}/src/interpreter/Scanner.cpp").read()
keywords = re.findall(r'^\s*\{"([^"]+)", \w+Statement', scanner, re.M)
statement_words = sorted({w for k in keywords for w in re.findall(r"[a-z_]+", k)})
if len(statement_words) < 40:
    failures.append(f"only {len(statement_words)} statement words read from Scanner.cpp")

# A TextMate engine in small: at each position the rule whose match starts first wins (the
# earlier rule on a tie); a begin/end rule runs to its end on the same line.
def rules(items):
    for item in items:
        if "include" in item:
            yield from rules([grammar["repository"][item["include"][1:]]])
        elif "patterns" in item and "match" not in item and "begin" not in item:
            yield from rules(item["patterns"])
        else:
            yield item

top = list(rules(grammar["patterns"]))
def scopes(line):
    spans, pos = [], 0
    while pos < len(line):
        best = None
        for rule in top:
            m = re.compile(rule.get("match") or rule["begin"]).search(line, pos)
            if m and m.end() > m.start() and (best is None or m.start() < best[1].start()):
                best = (rule, m)
        if not best:
            break
        rule, m = best
        end = m.end()
        if "begin" in rule:
            e = re.compile(rule["end"]).search(line, end)
            end = e.end() if e else len(line)
        if "captures" in rule:
            for k, cap in rule["captures"].items():
                if m.group(int(k)) is not None:
                    spans.append((m.start(int(k)), m.end(int(k)), cap["name"]))
        else:
            spans.append((m.start(), end, rule["name"]))
        pos = end
    return spans

def tm_scope(line, col):
    for start, end, name in scopes(line):
        if start <= col < end:
            return name
    return ""

def vim_groups(lines, probes):
    open(f"{work}/sample.zoq", "w").write("\n".join(lines) + "\n")
    script = ["let out = []"]
    for l, c in probes:
        script.append(f'call add(out, synIDattr(synID({l + 1}, {c + 1}, 1), "name"))')
    script.append(f'call writefile(out, "{work}/groups")')
    open(f"{work}/probe.vim", "w").write("\n".join(script) + "\n")
    subprocess.run(["vim", "-es", "-N", "-u", "NONE", "-i", "NONE", "--cmd",
                    f"set rtp^={root}/editors/vim", "-c", "filetype on", "-c", "syntax on",
                    "-c", f"e {work}/sample.zoq", "-c", f"source {work}/probe.vim", "-c", "qa!"],
                   check=False, timeout=60)
    return open(f"{work}/groups").read().split("\n")[: len(probes)]

sample = [
    "' A comment with \"quotes\" and // slashes",
    "// another comment",
    "function main()",
    "{",
    "    newvar n = 0, s = \"it's // not a comment\", h = &H1F, o = &o17, f = .5;",
    "    SCREENPUT len(s) & zoq.crlf & True;",
    "    if n = 1.5E+3 then",
    "        x = Len(s) + mid(s, 1, 2) + n2;",
    "    ElseIf n then",
    "    endif",
    "    do while n < 3;",
    "        n = n + 1; ' trailing comment",
    "    loop",
    "    sock[a].connect \"127.0.0.1\", 80;",
    "    screenput console.gettext();",
    "}",
    "function ~main()",
]
# (text on the line, its occurrence, Vim's group, the grammar's scope) — "" is no highlight.
cases = [
    ("' A comment", 0, "zoqComment", "comment.line.quote.zoq"),
    ("// slashes", 0, "zoqComment", "comment.line.quote.zoq"),
    ("// another", 1, "zoqComment", "comment.line.double-slash.zoq"),
    ("function", 2, "zoqKeyword", "keyword.other.function.zoq"),
    ("main", 2, "zoqFunctionName", "entity.name.function.zoq"),
    ("newvar", 4, "zoqStatement", "keyword.other.statement.zoq"),
    ("it's", 4, "zoqString", "string.quoted.double.zoq"),
    ("// not", 4, "zoqString", "string.quoted.double.zoq"),
    ("&H1F", 4, "zoqNumber", "constant.numeric.hex.zoq"),
    ("&o17", 4, "zoqNumber", "constant.numeric.octal.zoq"),
    (".5", 4, "zoqNumber", "constant.numeric.decimal.zoq"),
    ("0,", 4, "zoqNumber", "constant.numeric.decimal.zoq"),
    ("SCREENPUT", 5, "zoqStatement", "keyword.other.statement.zoq"),
    ("len(", 5, "zoqBuiltin", "support.function.builtin.zoq"),
    ("zoq.crlf", 5, "zoqConstant", "variable.language.system.zoq"),
    ("True", 5, "zoqConstant", "constant.language.boolean.zoq"),
    ("if", 6, "zoqConditional", "keyword.control.conditional.zoq"),
    ("1.5E+3", 6, "zoqNumber", "constant.numeric.decimal.zoq"),
    ("then", 6, "zoqConditional", "keyword.control.conditional.zoq"),
    ("Len(", 7, "", ""),
    ("mid(", 7, "zoqBuiltin", "support.function.builtin.zoq"),
    ("n2", 7, "", ""),
    ("ElseIf", 8, "zoqConditional", "keyword.control.conditional.zoq"),
    ("endif", 9, "zoqConditional", "keyword.control.conditional.zoq"),
    ("do", 10, "zoqRepeat", "keyword.control.loop.zoq"),
    ("while", 10, "zoqRepeat", "keyword.control.loop.zoq"),
    ("n <", 10, "", ""),
    ("' trailing", 11, "zoqComment", "comment.line.quote.zoq"),
    ("loop", 12, "zoqRepeat", "keyword.control.loop.zoq"),
    ("sock", 13, "zoqStatement", "keyword.other.statement.zoq"),
    ("127", 13, "zoqString", "string.quoted.double.zoq"),
    ("80", 13, "zoqNumber", "constant.numeric.decimal.zoq"),
    ("console.gettext", 14, "zoqBuiltin", "support.function.builtin.zoq"),
    ("~main", 16, "zoqFunctionName", "entity.name.function.zoq"),
]
probes = [(l, sample[l].index(text)) for text, l, _, _ in cases]
groups = vim_groups(sample, probes)
for (text, l, vim_group, scope), (_, c), got in zip(cases, probes, groups):
    if got != vim_group:
        failures.append(f"vim: {text!r} on line {l + 1} is {got!r}, expected {vim_group!r}")
    tm = tm_scope(sample[l], c)
    if tm != scope:
        failures.append(f"textmate: {text!r} on line {l + 1} is {tm!r}, expected {scope!r}")

# Every statement word and every built-in call, each on a line of its own, in both editors; the
# same names in upper case are no built-ins. (kind, name, line, column of the name)
# A keyword that ends in its bracket ("sock[") is a statement only with the bracket after it.
bracketed = {k[:-1] for k in keywords if k.endswith("[")}
checks = [("statement", w, f"{w}[a].close();" if w in bracketed else f"{w} x;", 0)
          for w in statement_words]
checks += [("built-in", b, f"x = {b}(1);", 4) for b in builtins]
checks += [("no built-in", b.upper(), f"x = {b.upper()}(1);", 4) for b in builtins]
groups = vim_groups([line for _, _, line, _ in checks], [(i, c) for i, (_, _, _, c) in
                                                          enumerate(checks)])
statement_groups = {"zoqStatement", "zoqConditional", "zoqRepeat", "zoqKeyword"}
for (kind, name, line, column), got in zip(checks, groups):
    tm = tm_scope(line, column)
    if kind == "statement":
        wrong = got not in statement_groups or not tm.startswith("keyword.")
    elif kind == "built-in":
        wrong = got != "zoqBuiltin" or tm != "support.function.builtin.zoq"
    else:
        wrong = got == "zoqBuiltin" or tm == "support.function.builtin.zoq"
    if wrong:
        failures.append(f"{kind} {name!r}: vim {got!r}, textmate {tm!r}")

# Vim recognises a script by its name and by a first line that starts it through zoq.
for file_name, first_line, expected in [("notes.zoq", "screenput 1;", "zoq"),
                                         ("tool", "#!/usr/bin/env zoq", "zoq"),
                                         ("other", "#!/bin/sh", "sh")]:
    open(f"{work}/{file_name}", "w").write(first_line + "\n")
    subprocess.run(["vim", "-es", "-N", "-u", "NONE", "-i", "NONE", "--cmd",
                    f"set rtp^={root}/editors/vim", "-c", "filetype on", "-c",
                    f"e {work}/{file_name}", "-c", f"call writefile([&filetype], '{work}/ft')",
                    "-c", "qa!"], check=False, timeout=60)
    got = open(f"{work}/ft").read().strip()
    if got != expected:
        failures.append(f"vim takes {file_name!r} starting {first_line!r} as {got!r}")

for f in failures:
    print("FAIL", f)
print(f"{len(cases)} highlight cases, {len(statement_words)} statement words, "
      f"{len(builtins)} built-in names ({len(dispatched)} in the dispatcher) checked")
sys.exit(1 if failures else 0)
PY
