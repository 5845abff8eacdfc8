#!/usr/bin/env bash
# After the error block, zoq run names the error's place in the file as written:
# "at FILE:LINE:COL", for errors of the linker, of statements and of expressions, with LF and
# CR LF line ends and a #! line, in every front end. A built application never writes it.
set -u
zoq=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}
cd "$work" || exit 1

# stmt.zoq: the undefined variable is met by the statement at line 4, column 5 (LF file).
printf 'function main()\n{\n    newvar x = 1;\n    screenout x + missing;\n}\n' >stmt.zoq
stmt_block=$'Zoq Error\nSyntax Error\nUndefined variable \'missing\'\r\nReason: Variable not found in stack\nFunction: main (PID: 1)\nCharacter: 45\n'
# expr.zoq: plain code with CR LF line ends, the expression "a b" at line 3, column 3.
printf 'newvar a = 1;\r\n\r\n  screenput a b;\r\n' >expr.zoq
expr_block=$'Zoq Error\nRPN Error\nInvalid expression: missing operator\r\nExpression: a b\nFunction: (Main) (PID: 1)\nCharacter: 20\n'
# link.zoq: the second declaration of one name, line 5, column 1.
printf 'function f()\n{\n}\n\nfunction F()\n{\n}\n' >link.zoq
link_block=$'Zoq Error\nLink Error\nFunction declaration error!  Ambiguous name detected.\r\n\r\nFunction: F\nFunction: (Preprocesser) (PID: 1)\nCharacter: 23\n'
# bang.zoq: the blanked #! line is line 1; a tab, then the statement at column 2 of line 3.
printf '#!/usr/bin/env zoq\n// shebang\n\tscreenput nope;\n' >bang.zoq
bang_block=$'Zoq Error\nSyntax Error\nUndefined variable \'nope\'\r\nReason: Variable not found in stack\nFunction: (Main) (PID: 1)\nCharacter: 34\n'
# call.zoq: a call with one argument too many, reported at the call (line 6, column 5).
printf 'function f(a)\n{\n}\nfunction main()\n{\n    f(1, 2);\n}\n' >call.zoq
call_block=$'Zoq Error\nSyntax Error\nWrong number of arguments for f().\nFunction: f (PID: 2)\nCharacter: 47\n'

while read -r name options script place; do  # options: comma-separated
    block_var="${name}_block"
    expected="${!block_var}at $script:$place"$'\n'
    # shellcheck disable=SC2086
    "$zoq" run ${options//,/ } "$script" </dev/null >/dev/null 2>err
    status=$?
    [ "$status" = 1 ] || fail "$name $options: status $status"
    cmp -s err <(printf '%s' "$expected") || fail "$name $options: $(od -c err | tail -4)"
done <<'CASES'
stmt --headless stmt.zoq 4:5
stmt --console stmt.zoq 4:5
expr --headless expr.zoq 3:3
expr --headless,--raw expr.zoq 3:3
link --headless link.zoq 5:1
bang --headless bang.zoq 3:2
call --headless call.zoq 6:5
CASES

# The file as named on the command line.
mkdir sub && cp stmt.zoq sub/
"$zoq" run --headless sub/stmt.zoq </dev/null 2>err >/dev/null
[ "$(tail -1 err)" = "at sub/stmt.zoq:4:5" ] || fail "relative name: $(tail -1 err)"

# Developer mode: the line follows the debug dump.
"$zoq" run --headless --debug stmt.zoq </dev/null 2>err >/dev/null
[ "$(head -1 err)" = "Zoq Error - [DEVMODE]" ] || fail "developer mode block"
[ "$(tail -1 err)" = "at stmt.zoq:4:5" ] || fail "developer mode: $(tail -1 err)"

# The window: the dialog keeps its text, the line goes to the terminal's stderr at once.
"$zoq" run --window stmt.zoq </dev/null >/dev/null 2>err &
pid=$!
for _ in $(seq 100); do
    grep -q '^at ' err && break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "$(grep '^at ' err)" = "at stmt.zoq:4:5" ] || fail "window: $(cat err)"

# No place without one: an unknown position, a handled error.
printf 'function helper()\n{\n}\n' >nomain.zoq
"$zoq" run --headless nomain.zoq </dev/null 2>err >/dev/null
[ "$(tail -1 err)" = "Character: 0" ] || fail "no main: $(tail -1 err)"
printf 'function error(type, text, proc, char)\n{\n    screenput "handled";\n}\nfunction main()\n{\n    screenput missing;\n}\n' >handled.zoq
[ "$("$zoq" run --headless handled.zoq </dev/null 2>&1)" = "handled" ] || fail "handled error"

# A built application never names a place.
"$zoq" build --force stmt.zoq -o app 2>/dev/null || fail "build --force"
./app </dev/null >/dev/null 2>err
status=$?
[ "$status" = 1 ] || fail "application status $status"
cmp -s err <(printf '%s' "$stmt_block") || fail "application: $(od -c err | tail -3)"

[ "$failures" -eq 0 ] && echo "all error-place checks passed"
[ "$failures" -eq 0 ]
