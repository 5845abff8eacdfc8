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

# The note keeper: notes written in one run are listed by the next (a note "0" is a note, not
# quit); the end of the input keeps the last note too.
notes_dir=$(mktemp -d)
trap 'rm -rf "$notes_dir"' EXIT
notes="$notes_dir/notes.txt"
run_notes() { printf "$1" | "$zoq" run --headless "$root/examples/notes.zoq" "$notes"; }
first=$'Your notes in '"$notes"$':\r\nNo notes yet.\r\nNew note (or quit): buy milk\r\nSaved.\r\n'
first+=$'New note (or quit): 0\r\nSaved.\r\n'
first+=$'New note (or quit): call Ada\r\nSaved.\r\nNew note (or quit): quit\r\nGoodbye.\r\n'
second=$'Your notes in '"$notes"$':\r\n1. buy milk\r\n2. 0\r\n3. call Ada\r\n'
second+=$'New note (or quit): third\r\n'
second+=$'Saved.\r\nNew note (or quit): '
if ! cmp -s <(run_notes 'buy milk\n0\ncall Ada\nquit\n') <(printf '%s' "$first"); then
    echo "FAIL notes: first run"
    failures=$((failures + 1))
fi
if ! cmp -s <(run_notes 'third\n') <(printf '%s' "$second"); then
    echo "FAIL notes: second run"
    failures=$((failures + 1))
fi
if ! cmp -s "$notes" <(printf 'buy milk\r\n0\r\ncall Ada\r\nthird\r\n'); then
    echo "FAIL notes: the notes file"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all examples passed"
[ "$failures" -eq 0 ]
