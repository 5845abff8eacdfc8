#!/usr/bin/env bash
# Every example in docs/ runs, and shows what the docs say it shows.
#
# The convention (docs/README.md says the same for writers of docs):
#   - An example is a fenced block tagged `zoq` holding a whole script.
#   - It may be followed by a fenced block tagged `input`: the lines typed, fed to stdin.
#   - It is followed by a fenced block tagged `output`: what the run writes to stdout and stderr,
#     in the order written. CR LF is shown as a line break; a last line break of the run's output
#     and of the block are not told apart.
#   - Only blank lines may stand between the blocks of one example. A `zoq` block without its
#     `output` block fails the test.
# Each example runs as `zoq run --headless example.zoq` in a folder of its own (so an error's
# `at example.zoq:LINE:COL` line names that file), with ZOQ_TYPE_DELAY=0.
set -u
zoq=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 XDG_CONFIG_HOME="$work/config"

python3 - "$zoq" "$root" "$work" <<'PY'
import glob, os, re, subprocess, sys

zoq, root, work = sys.argv[1:4]
fence = re.compile(r"^```(\w*)[ \t]*\n(.*?)^```[ \t]*$", re.M | re.S)
failures, count = [], 0

def one_line_break_less(text):
    return text[:-1] if text.endswith("\n") else text

def blocks(text):
    """Each fenced block with its tag, text, line and the text that follows it up to the next."""
    found = list(fence.finditer(text))
    for i, m in enumerate(found):
        gap_end = found[i + 1].start() if i + 1 < len(found) else len(text)
        yield m.group(1), m.group(2), text.count("\n", 0, m.start()) + 1, text[m.end():gap_end]

for doc in sorted(glob.glob(f"{root}/docs/**/*.md", recursive=True)):
    name = os.path.relpath(doc, root)
    items = list(blocks(open(doc, encoding="utf-8").read()))
    for i, (tag, script, line, gap) in enumerate(items):
        if tag != "zoq":
            continue
        count += 1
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
        if expected is None:
            failures.append(f"{name}:{line}: an example without its output block")
            continue
        folder = os.path.join(work, f"example{count}")
        os.makedirs(folder)
        with open(os.path.join(folder, "example.zoq"), "w", encoding="utf-8") as f:
            f.write(script)
        try:
            run = subprocess.run([zoq, "run", "--headless", "example.zoq"], cwd=folder,
                                 input=stdin, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=30)
            actual = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        except subprocess.TimeoutExpired:
            actual = "<no end within 30 seconds>"
        if one_line_break_less(actual) != one_line_break_less(expected):
            failures.append(f"{name}:{line}: the example's output differs\n"
                            f"--- shown\n{expected}--- actual\n{actual}\n---")

for f in failures:
    print("FAIL", f)
print(f"{count} examples run, {len(failures)} failed")
sys.exit(1 if failures or count == 0 else 0)
PY
