#!/usr/bin/env bash
# zoq repl through a pipe: one session for all entries, blocks over several lines, shown values,
# errors that end only their entry, Ctrl-C, and the ways the session ends.
set -u
zoq=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}
export ZOQ_TYPE_DELAY=0 HOME="$work"
unset XDG_DATA_HOME

# expect NAME INPUT STDOUT [STDERR]: the session's stdout and stderr, and its status: from a
# pipe, as here, an error makes it 1 at the end of the input, as python3 and lua do; else 0.
expect() {
    printf '%s' "$2" >"$work/in"
    timeout 20 "$zoq" repl <"$work/in" >"$work/out" 2>"$work/err"
    local status=$? want=0
    case "${4-}" in *"Zoq Error"*) want=1 ;; esac
    [ "$status" = "$want" ] || fail "$1: status $status, expected $want"
    [ "$(cat "$work/out")" = "$3" ] || fail "$1: stdout [$(cat "$work/out")]"
    [ "$(cat "$work/err")" = "${4-}" ] || fail "$1: stderr [$(cat "$work/err")]"
}

undefined_block() {
    printf 'Zoq Error\nSyntax Error\nUndefined variable '"'"'%s'"'"'\r\nReason: Variable not found in stack\nFunction: %s\nCharacter: %s' "$1" "$2" "$3"
}

expect "variables stay" $'newvar x = 2;\nx * 21\nx = x + 1;\nx\n' $'42\n3'
expect "function entered, then called" \
    $'function sq(n) {\n    return n * n;\n}\nsq(7)\nsq(sq(2))\n' $'49\n16'
expect "function with its brace on the next line" \
    $'function add(a, b)\n{\n    add = a + b;\n}\nadd(2, 3)\n' '5'
expect "a failed call assigns nothing" \
    $'function f(a, b) {\nreturn a;\n}\nnewvar q = 1;\nq = f(1)\nq\n' '1' \
    "$(printf 'Zoq Error\nSyntax Error\nWrong number of arguments for f().\nFunction: f (PID: 2)\nCharacter: 1')"
expect "a block stops at its error" \
    $'if 1 then\n  screenput nothere;\n  screenput "not reached";\nendif\n2\n' '2' \
    "$(undefined_block nothere '(Main) (PID: 1)' 14)"
expect "function entered again replaces it" \
    $'function f() {\nreturn 1;\n}\nfunction F() {\nreturn 2;\n}\nf()\n' '2'
expect "counted loop over lines" \
    $'newvar i;\nfor i = 1 to 3 step 1;\n  screenput i;\nnext i\ni\n' $'123\n3'
expect "if block with a quoted endif" \
    $'newvar a = 1;\nif a = 1 then\n  screenput "endif";\nendif\n' 'endif'
expect "do loop and a switch" \
    $'newvar n = 0;\ndo while n < 5;\nn = n + 1;\nloop\nswitch n;\ncase 5:\nscreenput "five";\nendswitch\n' \
    'five'
expect "shown values" $'len("abc")\n"a" & "b"\n1 + 2 * 3\n5 > 3\n' $'3\nab\n7\n1'
expect "assignments and increments show nothing" $'newvar c = 1;\nc = 7\nc++\nc\n' '8'
expect "missing semicolon added" $'newvar z = 3\nscreenput z\n' '3'
expect "a value after output starts a line" $'screenput "a";\nlen("ab")\n' $'a\n2'
expect "comments and blank lines" $'\' note\n\n   \n// more\n2 + 2\n' '4'
expect "error ends only its entry" $'newvar y = 1;\nscreenput nothere;\ny + 1\n' '2' \
    "$(undefined_block nothere '(Main) (PID: 1)' 1)"
expect "error inside a function" \
    $'function g() {\nreturn missing;\n}\ng()\n10\n' '10' \
    "$(undefined_block missing 'g (PID: 2)' 17)"
expect "a failed entry keeps the variables" \
    $'newvar k = 5;\nk = k + nothere;\nk\n' '5' "$(undefined_block nothere '(Main) (PID: 1)' 1)"
expect "end; ends the session" $'screenput "a";\nend;\nscreenput "b";\n' 'a'
printf 'y + 1\n' | "$zoq" repl >/dev/null 2>&1
[ $? = 1 ] || fail "an error from a pipe: the status is not 1"
printf 'y + 1\nend;\n' | "$zoq" repl >/dev/null 2>&1
[ $? = 0 ] || fail "end; after an error: its status is not 0"
# Output without a line break ends its line only before a prompt someone reads: not here.
expect "output without a line break from a pipe" $'screenput "a";\nscreenput "b";\n' 'ab'
expect "~main runs at the end of the input" \
    $'function ~main() {\nscreenput "bye";\n}\nscreenput "hi";\n' 'hibye'
expect "an input statement takes its line and no more" \
    $'newvar a;\nscreenin a;\nhello\na & "!"\nscreenput "after";\n' $'hello\nhello!\nafter'
expect "an open block at the end of the input is dropped" $'screenput 1;\nif 1 then\n' '1'

# Ctrl-C stops the running entry; the prompt reads on and the variables are kept.
printf 'newvar n = 0;\ndo while 1;\nn = n + 1;\nloop\nn > 0\n' >"$work/in"
"$zoq" repl <"$work/in" >"$work/out" 2>"$work/err" &
pid=$!
sleep 1
kill -INT "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "Ctrl-C: the session did not come back"
fi
wait "$pid"
[ $? = 0 ] || fail "Ctrl-C: status"
[ "$(cat "$work/out")" = 1 ] || fail "Ctrl-C: stdout [$(cat "$work/out")]"
[ "$(cat "$work/err")" = Interrupted ] || fail "Ctrl-C: stderr [$(cat "$work/err")]"

# Ctrl-C also ends a wait at once: a pause and an input statement stop, and the prompt reads on.
for wait in 'pause 60;' 'screenin line;'; do
    printf 'newvar line;\nscreenput "before";\nif 1 then\n%s\nscreenput "never";\nendif\n"after"\n' \
        "$wait" >"$work/in"
    mkfifo "$work/fifo"
    "$zoq" repl <"$work/fifo" >"$work/out" 2>"$work/err" &
    pid=$!
    # The pipe stays open behind the script's lines, so that the input statement really waits.
    exec 3>"$work/fifo"
    head -n 6 "$work/in" >&3
    for _ in $(seq 50); do grep -q before "$work/out" && break; sleep 0.1; done
    sleep 0.3
    kill -INT "$pid"
    # The next line is typed once the prompt is back.
    for _ in $(seq 50); do grep -q Interrupted "$work/err" && break; sleep 0.1; done
    tail -n 1 "$work/in" >&3
    exec 3>&-
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        fail "Ctrl-C during '$wait': the wait did not end"
    fi
    wait "$pid"
    [ $? = 0 ] || fail "Ctrl-C during '$wait': status"
    [ "$(cat "$work/out")" = "$(printf 'before\nafter')" ] ||
        fail "Ctrl-C during '$wait': stdout [$(cat "$work/out")]"
    [ "$(cat "$work/err")" = Interrupted ] || fail "Ctrl-C during '$wait': stderr [$(cat "$work/err")]"
    rm -f "$work/fifo"
done

# A second Ctrl-C while the entry has not stopped yet ends the session at once: one statement
# that runs for seconds (a text of 200 MB replaced byte by byte) reaches no next statement.
printf 'screenput "before";\nscreenput len(replace(string(200000000, "a"), "a", "b"));\n' >"$work/in"
"$zoq" repl <"$work/in" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 50); do grep -q before "$work/out" && break; sleep 0.1; done
sleep 0.3
kill -INT "$pid"
sleep 0.3
kill -INT "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "a second Ctrl-C did not end the session"
fi
wait "$pid"
[ $? = 130 ] || fail "a second Ctrl-C: status"
[ "$(cat "$work/out")" = before ] || fail "a second Ctrl-C: stdout [$(cat "$work/out")]"
grep -q "Interrupted again" "$work/err" || fail "a second Ctrl-C: stderr [$(cat "$work/err")]"

"$zoq" repl extra </dev/null >/dev/null 2>&1
[ $? = 2 ] || fail "repl with an argument is a usage error"
printf 'x\n' | "$zoq" >/dev/null 2>&1
[ $? = 2 ] || fail "zoq alone from a pipe is still a usage error"

[ "$failures" -eq 0 ] && echo "all repl checks passed"
[ "$failures" -eq 0 ]
