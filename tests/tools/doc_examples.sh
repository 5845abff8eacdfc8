#!/usr/bin/env bash
# Every example in docs/ runs, and shows what the docs say it shows: the script examples and the
# `Example:` lines of the reference pages (doc_examples.py beside this file tells how).
set -u
zoq=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 XDG_CONFIG_HOME="$work/config"
python3 "$here/doc_examples.py" "$zoq" "$(cd "$here/../.." && pwd)" "$work"
