#!/usr/bin/env bash
# Nothing a script writes is lost, however the program ends: a script writes 10 MB with f_out
# and never closes the file; after each way of ending, all of it is on disk. Then a 100 MB file
# goes through readfile and f_linein and comes back byte for byte.
set -u
zoq=$1
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

line=$(printf '%01000d' 0 | tr 0 x)
yes "$line" | head -n 10000 | sed 's/$/\r/' >"$work/expected"

# The writer: 10 000 lines of 1000 bytes (10 020 000 bytes with their line ends), then ENDING.
writer() {
    local ending=$1 out=$2
    printf '%s\r\n' 'newvar n, i, line = "", x;' 'for i = 1 to 100 step 1;' \
        '    line = line & "xxxxxxxxxx";' 'next i;' "n = f_open(\"$out\", \"w\");" \
        'for i = 1 to 10000 step 1;' '    f_out(n, line);' 'next i;' "$ending"
}

# Runs the writer with stdin from /dev/null and checks the status and the file.
check_ending() {
    local name=$1 ending=$2 want=$3
    local out="$work/$name.txt"
    writer "$ending" "$out" >"$work/$name.zoq"
    "$zoq" run --headless --raw "$work/$name.zoq" </dev/null >/dev/null 2>"$work/$name.err"
    local status=$?
    [ "$status" = "$want" ] || fail "$name: status $status, expected $want"
    cmp -s "$out" "$work/expected" || fail "$name: the file is not complete ($(stat -c %s "$out") bytes)"
}

check_ending "main-end" "" 0
check_ending "end" "end;" 0
check_ending "pak-end" "pak_end;" 0
check_ending "error-dialog" "screenput nothere;" 1
check_ending "end-of-stdin" "screenin x;" 0

# Waits (at most ten seconds) until the file holds the text.
wait_for() {
    local file=$1 text=$2
    for _ in $(seq 1 200); do
        grep -q "$text" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# Signals arrive while the script waits for a line that never comes: stdin is a FIFO that this
# shell holds open for writing.
check_signal() {
    local name=$1 signal=$2 want=$3
    local out="$work/$name.txt"
    writer $'screenput "ready";\r\nscreenin x;' "$out" >"$work/$name.zoq"
    mkfifo "$work/$name.in"
    exec 3<>"$work/$name.in"
    # A background job of a shell starts with SIGINT ignored; the test wants it as a terminal has it.
    env --default-signal="$signal" "$zoq" run --headless --raw "$work/$name.zoq" \
        <"$work/$name.in" >"$work/$name.stdout" 2>&1 &
    local pid=$!
    pids+=("$pid")
    if wait_for "$work/$name.stdout" ready; then
        kill "-$signal" "$pid"
        wait "$pid"
        local status=$?
        [ "$status" = "$want" ] || fail "$name: status $status, expected $want"
        cmp -s "$out" "$work/expected" || fail "$name: the file is not complete"
    else
        fail "$name: the script never got ready"
    fi
    exec 3>&-
}

check_signal "sigterm" TERM 143
check_signal "sigint" INT 130
check_signal "sighup" HUP 129

# While a program waits, what it wrote reaches the file for other programs within a second or so.
printf '%s\r\n' 'newvar n, x;' "n = f_open(\"$work/log.txt\", \"a\");" 'f_out(n, "entry");' \
    'screenin x;' >"$work/log.zoq"
mkfifo "$work/log.in"
exec 3<>"$work/log.in"
"$zoq" run --headless --raw "$work/log.zoq" <"$work/log.in" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
wait_for "$work/log.txt" entry || fail "a waiting program: its file stayed empty"
kill -0 "$pid" 2>/dev/null || fail "a waiting program: it ended before the test looked"
kill -TERM "$pid"
wait "$pid"
exec 3>&-

# A loop that writes without ever waiting still ends when asked to, with whole lines on disk.
out="$work/busy.txt"
writer $'screenput "ready";\r\ndo while 1;\r\n    f_out(n, "tail");\r\nloop' "$out" >"$work/busy.zoq"
"$zoq" run --headless --raw "$work/busy.zoq" </dev/null >"$work/busy.stdout" 2>&1 &
pid=$!
pids+=("$pid")
if wait_for "$work/busy.stdout" ready; then
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    [ "$status" = 143 ] || fail "busy loop: status $status, expected 143"
    size=$(stat -c %s "$out")
    head -c 10020000 "$out" | cmp -s - "$work/expected" || fail "busy loop: the first 10 MB changed"
    tail_bytes=$(tail -c +10020001 "$out" | tr -d '\r\n' | sed 's/tail//g')
    [ -z "$tail_bytes" ] && [ $(((size - 10020000) % 6)) = 0 ] ||
        fail "busy loop: the file ends in a partial line ($size bytes)"
else
    fail "busy loop: the script never got ready"
fi

# A loop that never waits nor touches a file ends at its next statement.
out="$work/spin.txt"
writer $'screenput "ready";\r\ndo while 1;\r\n    x = x + 1;\r\nloop' "$out" >"$work/spin.zoq"
env --default-signal=INT "$zoq" run --headless --raw "$work/spin.zoq" </dev/null \
    >"$work/spin.stdout" 2>&1 &
pid=$!
pids+=("$pid")
if wait_for "$work/spin.stdout" ready; then
    kill -INT "$pid"
    wait "$pid"
    status=$?
    [ "$status" = 130 ] || fail "spinning loop: status $status, expected 130"
    cmp -s "$out" "$work/expected" || fail "spinning loop: the file is not complete"
else
    fail "spinning loop: the script never got ready"
fi

# A hangup that the program was started to ignore (nohup) stays ignored.
out="$work/nohup.txt"
writer $'screenput "ready";\r\npause 1;\r\nscreenput " done";' "$out" >"$work/nohup.zoq"
nohup "$zoq" run --headless --raw "$work/nohup.zoq" </dev/null >"$work/nohup.stdout" 2>/dev/null &
pid=$!
pids+=("$pid")
if wait_for "$work/nohup.stdout" ready; then
    kill -HUP "$pid"
    wait "$pid"
    status=$?
    [ "$status" = 0 ] || fail "nohup: status $status, expected 0"
    grep -q "ready done" "$work/nohup.stdout" || fail "nohup: the hangup ended the program"
    cmp -s "$out" "$work/expected" || fail "nohup: the file is not complete"
else
    fail "nohup: the script never got ready"
fi

# Output into a pipe whose reader has gone ends the program quietly, the file complete.
out="$work/pipe.txt"
writer $'do while 1;\r\n    screenput "output nobody reads ";\r\nloop' "$out" >"$work/pipe.zoq"
timeout 20 "$zoq" run --headless --raw "$work/pipe.zoq" </dev/null 2>"$work/pipe.err" | head -c 6 >"$work/pipe.read"
status=${PIPESTATUS[0]}
first=$(cat "$work/pipe.read")
[ "$first" = "output" ] || fail "closed pipe: the reader got '$first'"
[ "$status" = 141 ] || fail "closed pipe: status $status, expected 141"
[ -s "$work/pipe.err" ] && fail "closed pipe: stderr says $(head -c 200 "$work/pipe.err")"
cmp -s "$out" "$work/expected" || fail "closed pipe: the file is not complete"

# The same in console mode, where the console writes to stdout.
out="$work/pipe.txt"
timeout 20 "$zoq" run --console --raw "$work/pipe.zoq" </dev/null 2>"$work/pipe.err" | head -c 6 >"$work/pipe.read"
status=${PIPESTATUS[0]}
[ "$status" = 141 ] || fail "closed pipe, console: status $status, expected 141"
[ -s "$work/pipe.err" ] && fail "closed pipe, console: stderr says $(head -c 200 "$work/pipe.err")"
cmp -s "$out" "$work/expected" || fail "closed pipe, console: the file is not complete"

# 100 MB through readfile (written back with f_out, which adds CR LF) and line by line.
yes "$line" | head -n 100000 | sed 's/$/\r/' >"$work/big"
printf '%s\r\n' 'newvar t, n, m, x, count = 0;' 't = zoq.tick;' "x = readfile(\"$work/big\");" \
    'screenput "readfile: " & (zoq.tick - t) & " ms" & zoq.crlf;' \
    "n = f_open(\"$work/whole\", \"w\");" 'f_out(n, x);' 'f_close(n);' 't = zoq.tick;' \
    "m = f_open(\"$work/big\", \"r\");" "n = f_open(\"$work/lines\", \"w\");" \
    'do while eof(m) == 0;' '    f_out(n, f_linein(m));' '    count++;' 'loop' \
    'screenput "f_linein: " & count & " lines in " & (zoq.tick - t) & " ms" & zoq.crlf;' \
    >"$work/big.zoq"
"$zoq" run --headless --raw "$work/big.zoq" </dev/null >"$work/big.stdout" 2>&1 ||
    fail "100 MB: $(cat "$work/big.stdout")"
cat "$work/big.stdout"
grep -q "f_linein: 100000 lines" "$work/big.stdout" || fail "100 MB: not every line was read"
printf '\r\n' | cat "$work/big" - | cmp -s - "$work/whole" || fail "100 MB: readfile changed bytes"
cmp -s "$work/big" "$work/lines" || fail "100 MB: f_linein changed bytes"

[ "$failures" -eq 0 ] && echo "every ending kept every byte"
[ "$failures" -eq 0 ]
