#!/usr/bin/env bash
# zoq debug through a pipe: a breakpoint with a condition, steps in and out, print and locals,
# bt, the program's own input after the commands, a stop at an error, quit, and the end.
set -u
zoq=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}
# expect NAME STATUS EXPECTED COMMANDS SCRIPT [ARG...]: the whole stdout and the status.
expect() {
    local name=$1 status=$2 expected=$3 commands=$4
    shift 4
    printf '%s' "$commands" | timeout 20 "$zoq" debug "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" = "$status" ] || fail "$name: status $got, expected $status ($(cat "$work/err"))"
    cmp -s "$work/out" <(printf '%s' "$expected") || {
        fail "$name: stdout differs"
        diff <(printf '%s' "$expected") "$work/out" | head -20
    }
}

printf '%s\n' 'function twice(x)' '{' '    newvar y;' '    y = x * 2;' '    return y;' '}' '' \
    'function main()' '{' '    newvar i, s = 0, list[1];' '    list[0] = "p";' '    list[1] = "q";' \
    '    for i = 1 to 3;' '        s = s + twice(i);' '    next i;' \
    '    screenput "sum " & s & zoq.crlf;' '}' >"$work/count.zoq"
expect "steps and prints" 0 "Breakpoint 1 at $work/count.zoq:4 if x = 2
No breakpoint: no statement at or after line 99.
Breakpoint at twice (PID: 3) $work/count.zoq:4
4	    y = x * 2;
* #0 twice (PID: 3) at $work/count.zoq:4
  #1 main (PID: 1) at $work/count.zoq:14
y = 
x = 2
20
Syntax Error: Undefined variable 'nosuch' Reason: Variable not found in stack
5	    return y;
4
15	    next i;
14	        s = s + twice(i);
3	    newvar y;
* #0 twice (PID: 4) at $work/count.zoq:3
  #1 main (PID: 1) at $work/count.zoq:14
#1 main at $work/count.zoq:14
14	        s = s + twice(i);
array(2) {[0] = p, [1] = q}
sum 12"$'\r'"
[program ended with status 0]
" 'break 4 if x = 2
break 99
run
bt
locals
print x * 10
print nosuch
next
print y
finish
step
step
bt
frame 1
print list
delete
continue
' "$work/count.zoq"

printf '%s\n' 'newvar name;' 'screenin name;' 'screenput "hello " & name;' >"$work/ask.zoq"
expect "the program reads the lines after run" 0 "Breakpoint 1 at $work/ask.zoq:3
AdaBreakpoint at (Main) (PID: 1) $work/ask.zoq:3
3	screenput \"hello \" & name;
Ada
hello Ada[program ended with status 0]
" 'break 3
run
Ada
print name
continue
' "$work/ask.zoq"

printf '%s\n' 'newvar x;' 'x = 1 / 0;' 'screenput "after";' >"$work/fails.zoq"
expect "an error without a handler stops, quit ends" 0 "RPN Error: Division by zero
Expression: x = 1 / 0
at (Main) (PID: 1) $work/fails.zoq:2
2	x = 1 / 0;
[program ended with status 0]
" 'run
quit
' "$work/fails.zoq"

expect "quit before the run" 0 "" 'quit
' "$work/fails.zoq"
expect "no script" 2 "" '' 
[ "$failures" = 0 ] || exit 1
echo "zoq debug: all cases passed"
