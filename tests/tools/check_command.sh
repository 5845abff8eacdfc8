#!/usr/bin/env bash
# zoq check: one line per problem on stdout, every file in one run, status 1 on any error;
# clean scripts (every bundled example) pass without a word.
set -u
zoq=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

for example in "$root"/examples/*.zoq; do
    out=$("$zoq" check "$example" 2>&1)
    status=$?
    [ "$status" = 0 ] && [ -z "$out" ] || fail "example $(basename "$example"): $status $out"
done

cd "$work" || exit 1
printf 'function main()\n{\n    screenout nothere(1);\n}\n' >lf.zoq
printf 'function main()\r\n{\r\n    screenout nothere(1);\r\n}\r\n' >crlf.zoq
printf 'function f(a)\n{\n}\nfunction main()\n{\n    f();\n}\n' >warn.zoq
printf 'screenput "fine";\n' >fine.zoq
"$zoq" check lf.zoq fine.zoq warn.zoq crlf.zoq >out 2>err
[ $? = 1 ] || fail "status with errors"
expected='lf.zoq:3:15: error: Function undefined: nothere
warn.zoq:6:5: warning: f() is called without arguments: its parameters are undefined
crlf.zoq:3:15: error: Function undefined: nothere'
[ "$(cat out)" = "$expected" ] || fail "findings of four files: $(cat out)"
[ ! -s err ] || fail "check wrote to stderr: $(cat err)"

"$zoq" check warn.zoq fine.zoq >out
[ $? = 0 ] || fail "warnings alone fail the check"

# --raw keeps bare LF line ends, so a comment runs on to the end of the script.
printf "' note\nfunction main()\n{\n}\n" >comment.zoq
[ -z "$("$zoq" check comment.zoq)" ] || fail "comment with line-end conversion"
[ "$("$zoq" check --raw comment.zoq)" = "comment.zoq:1:1: warning: this comment runs to the end of the script (comments end only at CR LF): nothing after it runs" ] ||
    fail "raw comment: $("$zoq" check --raw comment.zoq)"

# Linking evaluates top-level initial values, but a check touches no file: f_open does nothing.
printf 'newvar out = f_open("%s/made.txt", "w");\nfunction main()\n{\n    f_close(out);\n}\n' \
    "$work" >opens.zoq
"$zoq" check opens.zoq >/dev/null
[ ! -e made.txt ] || fail "zoq check created a file"
"$zoq" build opens.zoq -o opens >/dev/null 2>&1
[ ! -e made.txt ] || fail "zoq build created a file"

[ "$failures" -eq 0 ] && echo "all check-command checks passed"
[ "$failures" -eq 0 ]
