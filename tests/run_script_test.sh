#!/usr/bin/env bash
# Runs one script test: BASE.zoq headless with BASE.in on stdin (empty when absent) and the
# arguments of BASE.args; compares stdout with BASE.out, and stderr with BASE.err when it exists.
# BASE.status holds the expected exit status (0 when absent); BASE.opts holds extra options of
# `zoq run` (such as --debug or --console). The scripts' own folder reads as @DIR@ in outputs.
# @TMP@ in BASE.args is a fresh empty folder, removed afterwards, and reads as @TMP@ in outputs.
# When BASE.text exists, the terminal text left at the end (ZOQ_TEXT_DUMP) is compared with it.
# The script then runs a second time with every cache of the interpreter off (ZOQ_NO_CACHE=1),
# in a fresh @TMP@ folder: stdout, stderr, the exit status and the terminal text must be the
# same, byte for byte.
set -u
zoq=$1
base=$2
args=()
[ -f "$base.args" ] && read -r -a args < "$base.args"
opts=()
[ -f "$base.opts" ] && read -r -a opts < "$base.opts"
input=/dev/null
[ -f "$base.in" ] && input="$base.in"
out=$(mktemp)
err=$(mktemp)
dump=$(mktemp)
plain_out=$(mktemp)
plain_err=$(mktemp)
plain_dump=$(mktemp)
tmp=""
trap 'rm -f "$out" "$err" "$dump" "$plain_out" "$plain_err" "$plain_dump"; [ -z "$tmp" ] || rm -rf "$tmp"' EXIT
cd "$(dirname "$base")"
dir=$(pwd -P)
# run OUT ERR DUMP [VAR=VALUE...]: one run in a fresh @TMP@ folder. The scripts' folder differs
# between checkouts and the temporary folder between runs: outputs name them @DIR@ and @TMP@.
run() {
    local run_out=$1 run_err=$2 run_dump=$3
    shift 3
    tmp=$(mktemp -d)
    local run_args=("${args[@]//@TMP@/$tmp}")
    local dump_env=()
    [ -f "$base.text" ] && dump_env=(ZOQ_TEXT_DUMP="$run_dump")
    env "${dump_env[@]}" "$@" ZOQ_TYPE_DELAY=0 timeout 30 "$zoq" run --headless --raw "${opts[@]}" \
        "$base.zoq" "${run_args[@]}" <"$input" >"$run_out" 2>"$run_err"
    local run_status=$?
    sed -i "s|$dir/|@DIR@/|g; s|$tmp|@TMP@|g" "$run_out" "$run_err"
    rm -rf "$tmp"
    tmp=""
    return $run_status
}
run "$out" "$err" "$dump"
status=$?
run "$plain_out" "$plain_err" "$plain_dump" ZOQ_NO_CACHE=1
plain_status=$?
expected_status=0
[ -f "$base.status" ] && expected_status=$(cat "$base.status")
fail=0
if ! cmp -s "$out" "$base.out"; then
    echo "stdout differs from $base.out:"
    diff <(od -c "$base.out") <(od -c "$out") | head -40
    fail=1
fi
if [ -f "$base.err" ] && ! cmp -s "$err" "$base.err"; then
    echo "stderr differs from $base.err:"
    diff <(od -c "$base.err") <(od -c "$err") | head -40
    fail=1
fi
if [ -f "$base.text" ] && ! cmp -s "$dump" "$base.text"; then
    echo "terminal text differs from $base.text:"
    diff <(od -c "$base.text") <(od -c "$dump") | head -40
    fail=1
fi
for kind in out err dump; do
    with="${!kind}"
    without="plain_$kind"
    if ! cmp -s "$with" "${!without}"; then
        echo "with the caches off, the $kind output differs:"
        diff <(od -c "$with") <(od -c "${!without}") | head -40
        fail=1
    fi
done
if [ "$plain_status" != "$status" ]; then
    echo "with the caches off, exit status $plain_status instead of $status"
    fail=1
fi
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    cat "$err"
    fail=1
fi
exit $fail
