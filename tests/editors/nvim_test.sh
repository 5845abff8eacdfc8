#!/usr/bin/env bash
# A real client: Neovim, headless, opens a script with a mistake through the editors/nvim
# configuration; the diagnostics it got must be what zoq check reports, and its completion list
# must hold the keywords, the built-ins, the script's function and the variables in scope; once
# the mistake is mended in the buffer, the diagnostics go away. With nvim-dap present (a stand-in
# here), the configuration gives it the adapter `zoq dap` and a launch of the current file.
set -u
zoq=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v nvim >/dev/null || { echo "FAIL nvim is not installed (scripts/setup installs it)"; exit 1; }

printf 'function twice(n)\r\n{\r\n    twice = n * 2;\r\n}\r\nfunction main()\r\n{\r\n    newvar count = 1;\r\n    screenout twice(count) & missing;\r\n    \r\n}\r\n' >"$work/mistake.zoq"
# Completion on the empty line of main (line 8, 0-based, after its indentation).
HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work" \
    timeout 60 nvim --headless --clean \
    --cmd "set runtimepath^=$root/editors/nvim" \
    --cmd "let g:zoq_lsp_manual = 1" \
    --cmd "let g:zoq_test_tool = '$zoq'" \
    --cmd "let g:zoq_test_script = '$work/mistake.zoq'" \
    --cmd "let g:zoq_test_output = '$work/result.json'" \
    --cmd "let g:zoq_test_line = 8" --cmd "let g:zoq_test_character = 4" \
    -c "luafile $root/tests/editors/nvim_client.lua" >"$work/nvim.log" 2>&1
status=$?
[ -s "$work/result.json" ] || { echo "FAIL Neovim wrote no result (status $status)"; cat "$work/nvim.log"; exit 1; }
"$zoq" check "$work/mistake.zoq" >"$work/check.txt"

python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
result = json.load(open(f"{work}/result.json"))
failures = []
if result["filetype"] != "zoq":
    failures.append(f"filetype {result['filetype']!r}")
severity = {"error": 1, "warning": 2}
expected = []
for row in open(f"{work}/check.txt").read().splitlines():
    m = re.match(r".*?:(\d+):(\d+): (error|warning): (.*)$", row)
    expected.append((int(m.group(1)) - 1, int(m.group(2)) - 1, severity[m.group(3)], m.group(4)))
got = [(d["line"], d["col"], d["severity"], d["message"]) for d in result["diagnostics"]]
if not expected:
    failures.append("zoq check found no mistake in the script")
if sorted(got) != sorted(expected):
    failures.append(f"diagnostics {got} are not what zoq check reports: {expected}")
if result.get("after_fix") != 0:
    failures.append(f"diagnostics after the mistake was mended: {result.get('after_fix')}")
adapter = result.get("dap_adapter") or {}
if adapter.get("type") != "executable" or adapter.get("args") != ["dap"] or not adapter.get("command", "").endswith("zoq"):
    failures.append(f"nvim-dap adapter {adapter}")
launches = result.get("dap_configurations") or []
if not launches or launches[0].get("program") != "${file}" or launches[0].get("type") != "zoq":
    failures.append(f"nvim-dap configurations {launches}")
labels = set(result["completion"])
for wanted in ("screenout", "if", "len", "mid", "zoq.crlf", "twice", "count"):
    if wanted not in labels:
        failures.append(f"completion lacks {wanted!r}")
if "n" in labels:
    failures.append("completion offers the parameter of another function")
for failure in failures:
    print("FAIL " + failure)
if not failures:
    print("all Neovim checks passed")
sys.exit(1 if failures else 0)
PY
