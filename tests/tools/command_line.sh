#!/usr/bin/env bash
# The command line of zoq: the shorthand, the help texts, --version and the usage errors.
set -u
zoq=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_FRONTEND=headless ZOQ_TYPE_DELAY=0
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}
# expect NAME STATUS STDOUT STDERR COMMAND...: every byte of both streams and the status.
expect() {
    local name=$1 status=$2 out=$3 err=$4
    shift 4
    "$@" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    [ "$got" = "$status" ] || fail "$name: status $got, expected $status"
    cmp -s "$work/out" <(printf '%s' "$out") || fail "$name: stdout: $(od -c "$work/out" | head -3)"
    cmp -s "$work/err" <(printf '%s' "$err") || fail "$name: stderr: $(od -c "$work/err" | head -3)"
}

usage=$("$zoq" 2>&1)
usage=${usage#*$'\n'}$'\n'  # the lines after the message
run_usage='usage: zoq run [--window|--headless|--console] [--debug] [--raw] [--max-memory SIZE] SCRIPT [ARG...]'$'\n'
build_usage='usage: zoq build SCRIPT -o APP [--type zoq|dos|reg] [--scrambled] [--raw] [--force]'$'\n'
check_usage='usage: zoq check [--raw] SCRIPT...'$'\n'
help_usage='usage: zoq help [run|build|check|repl|lsp|dap|debug]'$'\n'
printf 'screenput "args=" & zoq.args;\n' >"$work/s.zoq"

# Usage errors: the bad word, then the usage of the command it belongs to; status 2.
expect "no words" 2 "" "zoq: no command or script given"$'\n'"$usage" "$zoq"
expect "unknown option" 2 "" "zoq: unknown option '--frob'"$'\n'"$usage" "$zoq" --frob
expect "mistyped command" 2 "" \
    "zoq: unknown command 'chek' (and no script of that name)"$'\n'"$usage" "$zoq" chek s.zoq
expect "run option" 2 "" "zoq: unknown option '--frob'"$'\n'"$run_usage" \
    "$zoq" run --frob "$work/s.zoq"
expect "run without script" 2 "" "zoq: run needs a script"$'\n'"$run_usage" "$zoq" run --raw
expect "debug with arguments" 2 "" "zoq: --debug takes no script arguments"$'\n'"$run_usage" \
    "$zoq" run --debug "$work/s.zoq" x
expect "build without output" 2 "" "zoq: build needs -o APP"$'\n'"$build_usage" \
    "$zoq" build "$work/s.zoq"
expect "build -o without value" 2 "" "zoq: -o needs a value"$'\n'"$build_usage" \
    "$zoq" build "$work/s.zoq" -o
expect "build unknown type" 2 "" "zoq: unknown type 'exe'"$'\n'"$build_usage" \
    "$zoq" build "$work/s.zoq" -o "$work/app" --type exe
expect "build two scripts" 2 "" "zoq: unexpected argument 'more.zoq'"$'\n'"$build_usage" \
    "$zoq" build "$work/s.zoq" more.zoq -o "$work/app"
expect "check without script" 2 "" "zoq: check needs a script"$'\n'"$check_usage" "$zoq" check
expect "check option" 2 "" "zoq: unknown option '-x'"$'\n'"$check_usage" \
    "$zoq" check -x "$work/s.zoq"
expect "help of no command" 2 "" "zoq: unknown command 'frob'"$'\n'"$help_usage" \
    "$zoq" help frob
[ ! -e "$work/app" ] || fail "a usage error wrote the application"

# The shorthand runs the script with its arguments, as run does.
expect "run" 0 "args=a b" "" "$zoq" run "$work/s.zoq" a b
expect "shorthand" 0 "args=a b" "" "$zoq" "$work/s.zoq" a b
expect "shorthand with an option" 0 "args=--x" "" "$zoq" --headless "$work/s.zoq" --x
expect "arguments after the script are the script's" 0 "args=--raw -o" "" \
    "$zoq" run "$work/s.zoq" --raw -o
printf 'screenput "dash";' >"$work/-dash.zoq"
cd "$work" && expect "a script named like an option" 0 "dash" "" "$zoq" run -- -dash.zoq
expect "the shorthand of it" 0 "dash" "" "$zoq" -- -dash.zoq
cd "$root" || exit 1
printf '#!/usr/bin/env zoq\nscreenput "shebang " & zoq.args;\n' >"$work/tool"
chmod +x "$work/tool"
expect "a #! script runs as a program" 0 "shebang x y" "" \
    env PATH="$(dirname "$zoq"):$PATH" "$work/tool" x y

# The command line keeps the words' quoting as the first platform wrote it, so that dsplit gives
# the words back; plain words are joined by single blanks.
printf 'newvar w[], i;\nw = dsplit(zoq.args, " ");\nfor i = 0 to ubound(w) step 1;\nscreenput "[" & w[i] & "]";\nnext i;\n' >"$work/words.zoq"
expect "words keep their quoting" 0 '[one]["two three"]["a \"b\""][C:\x][""][end]' "" \
    "$zoq" run "$work/words.zoq" one "two three" 'a "b"' 'C:\x' '' end
expect "the shorthand keeps it too" 0 '[one]["two three"]' "" "$zoq" "$work/words.zoq" one "two three"
expect "an application keeps it too" 0 'args=x "y z"' "" \
    bash -c '"$1" build "$2" -o "$3" && "$3" x "y z"' - "$zoq" "$work/s.zoq" "$work/app-args"
rm -f "$work/app-args"

# "-" is the script read from stdin; its input statements then meet the end of the input, which
# ends the program as closing the window does.
printf 'screenput "stdin " & zoq.args & " " & zoq.file;\nnewvar a;\nscreenin a;\nscreenput "not reached";\n' >"$work/stdin.zoq"
expect_stdin() {
    local name=$1 status=$2 out=$3 err=$4 input=$5
    shift 5
    "$@" <"$input" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" = "$status" ] || fail "$name: status $got, expected $status"
    cmp -s "$work/out" <(printf '%s' "$out") || fail "$name: stdout: $(od -c "$work/out" | head -3)"
    cmp -s "$work/err" <(printf '%s' "$err") || fail "$name: stderr: $(od -c "$work/err" | head -3)"
}
expect_stdin "run -" 0 "stdin a \"b c\" stdin.EXE" "" "$work/stdin.zoq" "$zoq" run - a "b c"
expect_stdin "zoq -" 0 "stdin  stdin.EXE" "" "$work/stdin.zoq" "$zoq" -
printf 'screenput 1;\nscreenput nothere;\n' >"$work/bad.zoq"
"$zoq" run - <"$work/bad.zoq" >/dev/null 2>"$work/err"
[ $? = 1 ] || fail "an error of a script from stdin: status"
[ "$(tail -1 "$work/err")" = "at <stdin>:2:1" ] || fail "the error place of stdin: $(tail -1 "$work/err")"

# --version names the project's version.
version=$(sed -n 's/^project(zoq VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
expect "version" 0 "zoq $version"$'\n' "" "$zoq" --version
expect "version with an extra word" 2 "" "zoq: unexpected argument 'extra'"$'\n'"$usage" \
    "$zoq" --version extra
expect "help with an extra word" 2 "" "zoq: unexpected argument 'run'"$'\n'"$usage" \
    "$zoq" --help run

# --help, -h and help give one text, which holds the usage block; each command's help starts
# with the usage line its usage errors show.
"$zoq" --help >"$work/help" || fail "--help status"
cmp -s "$work/help" <("$zoq" -h) || fail "-h differs from --help"
cmp -s "$work/help" <("$zoq" help) || fail "help differs from --help"
grep -qF -- "$usage" "$work/help" || fail "--help lacks the usage block"
for command in run build check help; do
    grep -q "^  $command " "$work/help" || fail "--help does not list $command"
done
for command in run build check; do
    "$zoq" help "$command" >"$work/cmdhelp" || fail "help $command status"
    usage_var="${command}_usage"
    [ "$(head -1 "$work/cmdhelp")"$'\n' = "${!usage_var}" ] || fail "help $command usage line"
    grep -q '^Examples:' "$work/cmdhelp" || fail "help $command has no examples"
    # Every option the help lists is one the command accepts.
    for option in $(sed -n 's/^  \(-[-a-z]*\).*/\1/p' "$work/cmdhelp"); do
        "$zoq" "$command" "$option" 2>&1 | grep -q "unknown option" &&
            fail "help $command lists $option, which $command refuses"
    done
done
# And every option the usage line names is in the help.
for command in run build check; do
    usage_var="${command}_usage"
    for option in $(printf '%s' "${!usage_var}" | grep -o -- '-[-a-z]*' | sort -u); do
        "$zoq" help "$command" | grep -q -- "^  $option" || fail "help $command lacks $option"
    done
done
# The examples of zoq help check run as shown.
(cd "$root" && "$zoq" help check | sed -n 's/^  zoq check \([a-z/]*\.zoq\)$/\1/p' | while read -r file; do
    [ -z "$("$zoq" check "$file")" ] || echo "FAIL help example zoq check $file"
done) | grep FAIL && failures=$((failures + 1))

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
[ "$failures" -eq 0 ]
