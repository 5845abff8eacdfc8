#!/usr/bin/env bash
# Big inputs keep memory within four times their size: zoq check of one long line of
# statements, zoq run of a long string literal, zoq lsp on a long document of one line
# (memory_bounds.py beside this file tells how).
set -u
zoq=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 ZOQ_FRONTEND=headless XDG_CONFIG_HOME="$work/config"
# The inputs are written by a process of their own: a child inherits the peak of the process
# that starts it, which then must stay small.
python3 "$here/memory_bounds.py" write "$work" && python3 "$here/memory_bounds.py" measure "$zoq" "$work"
