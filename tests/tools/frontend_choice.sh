#!/usr/bin/env bash
# Where a run's output goes, over every combination of its standard streams (a terminal, a file,
# a pipe, /dev/null) with and without a display: frontend_choice.py beside this file tells how.
set -u
zoq=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb >/dev/null || { echo "FAIL Xvfb is not installed (scripts/setup installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/frontend_choice.py" "$zoq" "$work"
