#!/usr/bin/env bash
# The bundled examples run headless with prepared input.
set -u
zoq=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
export ZOQ_TYPE_DELAY=0
failures=0

expected=$'Hello! What is your name? Ada\r\nNice to meet you, Ada.\r\nClose the window to end.\r\n'
if ! cmp -s <(printf 'Ada\n' | "$zoq" run --headless "$root/examples/hello.zoq") \
        <(printf '%s' "$expected"); then
    echo "FAIL hello"
    failures=$((failures + 1))
fi

out=$(seq 1 100 | "$zoq" run --headless "$root/examples/guess.zoq" | tail -n 1)
case "$out" in
    "Right, it was "*". You needed "*" tries."*) ;;
    *) echo "FAIL guess: $out"; failures=$((failures + 1)) ;;
esac

[ "$failures" -eq 0 ] && echo "all examples passed"
[ "$failures" -eq 0 ]
