#!/usr/bin/env bash
# Every example in docs/ runs, and shows what the docs say it shows: the script examples and the
# `Example:` lines of the reference pages (doc_examples.py beside this file tells how); and
# docs/README.md lists every page.
set -u
zoq=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 XDG_CONFIG_HOME="$work/config"
root=$(cd "$here/../.." && pwd)
# docs/README.md lists every page.
for page in "$root"/docs/*.md; do
    name=$(basename "$page")
    [ "$name" = README.md ] || grep -qF "]($name)" "$root/docs/README.md" ||
        { echo "FAIL docs/README.md does not list $name"; exit 1; }
done
python3 "$here/doc_examples.py" "$zoq" "$root" "$work"
