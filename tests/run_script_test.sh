#!/usr/bin/env bash
# Runs one script test: BASE.zoq headless with BASE.in on stdin (empty when absent) and the
# arguments of BASE.args; compares stdout with BASE.out, and stderr with BASE.err when it exists.
# BASE.status holds the expected exit status (0 when absent); BASE.opts holds extra options of
# `zoq run` (such as --debug or --console). The scripts' own folder reads as @DIR@ in outputs.
# @TMP@ in BASE.args is a fresh empty folder, removed afterwards, and reads as @TMP@ in outputs.
# When BASE.text exists, the terminal text left at the end (ZOQ_TEXT_DUMP) is compared with it.
set -u
zoq=$1
base=$2
tmp=$(mktemp -d)
args=()
[ -f "$base.args" ] && read -r -a args < "$base.args"
args=("${args[@]//@TMP@/$tmp}")
opts=()
[ -f "$base.opts" ] && read -r -a opts < "$base.opts"
input=/dev/null
[ -f "$base.in" ] && input="$base.in"
out=$(mktemp)
err=$(mktemp)
dump=$(mktemp)
trap 'rm -f "$out" "$err" "$dump"; rm -rf "$tmp"' EXIT
dump_env=()
[ -f "$base.text" ] && dump_env=(ZOQ_TEXT_DUMP="$dump")
cd "$(dirname "$base")"
env "${dump_env[@]}" ZOQ_TYPE_DELAY=0 timeout 30 "$zoq" run --headless --raw "${opts[@]}" "$base.zoq" "${args[@]}" <"$input" >"$out" 2>"$err"
status=$?
# The scripts' folder differs between checkouts: outputs name it @DIR@.
dir=$(pwd -P)
sed -i "s|$dir/|@DIR@/|g; s|$tmp|@TMP@|g" "$out" "$err"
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
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    cat "$err"
    fail=1
fi
exit $fail
