#!/usr/bin/env bash
# A file the disk refuses at the end is never lost in silence: a script writes a line to
# /dev/full (whose writes fail as on a full disk) and one to a file on disk, closes neither, and
# ends. However it ends, stderr names the refused file with the reason, the file on disk holds
# its line, and a normal end becomes status 1 (an end that failed already keeps its status). The
# window front end shows the line in a message box (tests/window/file_durability_test.cpp).
set -u
zoq=$1
zoqhost=$2
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

refused="Error writing '/dev/full': Disk full"
box="box: Zoq Application: $refused"

# The writer, then ENDING.
writer() {
    local ending=$1 kept=$2
    printf '%s\r\n' 'newvar full, kept, x;' 'full = f_open("/dev/full", "w");' 'f_out(full, "lost");' \
        "kept = f_open(\"$kept\", \"w\");" 'f_out(kept, "kept");' "$ending"
}

# check NAME STATUS LINE: the status, the last line of stderr, the file on disk.
check() {
    local name=$1 status=$2 want=$3 line=$4
    [ "$status" = "$want" ] || fail "$name: status $status, expected $want"
    local last
    last=$(tail -n 1 "$work/$name.err")
    [ "$last" = "$line" ] || fail "$name: stderr ends in '$last'"
    [ "$(grep -c "Error writing" "$work/$name.err")" = 1 ] || fail "$name: reported $(grep -c "Error writing" "$work/$name.err") times"
    [ "$(cat "$work/$name.txt")" = $'kept\r' ] || fail "$name: the file on disk is not complete"
}

# run NAME ENDING STATUS LINE [OPTION...]: a run with stdin from /dev/null.
run() {
    local name=$1 ending=$2 want=$3 line=$4
    shift 4
    writer "$ending" "$work/$name.txt" >"$work/$name.zoq"
    "$zoq" run "$@" --raw "$work/$name.zoq" </dev/null >/dev/null 2>"$work/$name.err"
    check "$name" $? "$want" "$line"
}

run "main-end" "" 1 "$box" --headless
run "end" "end;" 1 "$box" --headless
run "pak-end" "pak_end;" 1 "$box" --headless
run "end-of-stdin" "screenin x;" 1 "$box" --headless
run "error-dialog" "screenput nothere;" 1 "$box" --headless
grep -qx "Zoq Error" "$work/error-dialog.err" || fail "error-dialog: the dialog is missing"
# The console's own text goes to stdout; the report is a line on stderr.
run "console" "" 1 "$refused" --console
run "console-end" "end;" 1 "$refused" --console
run "console-error" "screenput nothere;" 1 "$refused" --console

# A packed application ends the same way.
writer "" "$work/app.txt" >"$work/app.zoq"
"$zoq" build "$work/app.zoq" -o "$work/app" --raw >/dev/null 2>&1 || fail "app: not built"
ZOQ_FRONTEND=headless "$work/app" </dev/null >/dev/null 2>"$work/app.err"
check "app" $? 1 "$box"

# Waits (at most ten seconds) until the file holds the text.
wait_for() {
    local file=$1 text=$2
    for _ in $(seq 1 200); do
        grep -q "$text" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# A signal arrives while the script waits for a line: the signal's status stays, and the report
# is a line on stderr, since nobody waits for a box then.
check_signal() {
    local name=$1 signal=$2 want=$3
    writer $'screenput "ready";\r\nscreenin x;' "$work/$name.txt" >"$work/$name.zoq"
    mkfifo "$work/$name.in"
    exec 3<>"$work/$name.in"
    env --default-signal="$signal" "$zoq" run --headless --raw "$work/$name.zoq" \
        <"$work/$name.in" >"$work/$name.stdout" 2>"$work/$name.err" &
    local pid=$!
    pids+=("$pid")
    if wait_for "$work/$name.stdout" ready; then
        kill "-$signal" "$pid"
        wait "$pid"
        check "$name" $? "$want" "$refused"
    else
        fail "$name: the script never got ready"
    fi
    exec 3>&-
}

check_signal "sigterm" TERM 143
check_signal "sigint" INT 130

# The reader of stdout has gone: that status stays too.
writer $'do while 1;\r\n    screenput "output nobody reads ";\r\nloop' "$work/pipe.txt" >"$work/pipe.zoq"
timeout 20 "$zoq" run --headless --raw "$work/pipe.zoq" </dev/null 2>"$work/pipe.err" | head -c 6 >/dev/null
check "pipe" "${PIPESTATUS[0]}" 141 "$box"

# A refusal the script was told of while it ran (f_close, with a handler) is not reported again,
# and the run ends as usual.
printf '%s\r\n' 'function error(type, text, proc, char)' '{' '    screenput "told: " & text;' '}' \
    'function main()' '{' '    newvar full;' '    full = f_open("/dev/full", "w");' \
    '    f_out(full, "lost");' '    full = f_close(full);' '}' >"$work/told.zoq"
"$zoq" run --headless --raw "$work/told.zoq" </dev/null >"$work/told.out" 2>"$work/told.err"
status=$?
[ "$status" = 0 ] || fail "told: status $status, expected 0"
grep -q "told: Disk full" "$work/told.out" || fail "told: f_close did not say Disk full"
[ -s "$work/told.err" ] && fail "told: stderr says $(head -c 200 "$work/told.err")"

[ "$failures" -eq 0 ] && echo "every refused file was reported"
[ "$failures" -eq 0 ]
