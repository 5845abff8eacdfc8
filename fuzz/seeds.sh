#!/usr/bin/env bash
# Builds the seed corpus of every target into OUT/TARGET from the project's own scripts: the
# script tests and the examples (whole scripts and bodies of main), the expressions they contain,
# and small images around them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"/{script,functions,expression,image}
n=0
for f in "$root"/tests/scripts/*/*.zoq "$root"/tests/scripts/*/*/*.zoq "$root"/examples/*.zoq; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    cp "$f" "$out/script/$n.zoq"
    # The body of main when the script has one, else the whole script.
    awk '/^function main\(/ {inside=1; next} inside && /^}/ {inside=0} inside' "$f" >"$out/functions/$n.zoq"
    [ -s "$out/functions/$n.zoq" ] || cp "$f" "$out/functions/$n.zoq"
done
# Expressions: the arguments of screenput and the initial values of newvar, in both meanings of "=".
i=0
cat "$root"/tests/scripts/*/*.zoq "$root"/tests/scripts/*/*/*.zoq 2>/dev/null | tr -d '\r' |
    sed -n -e 's/^ *screenput \(.*\);$/\1/p' -e 's/^ *newvar [a-z]* = \(.*\);$/\1/p' |
    sort -u | head -400 | while IFS= read -r expression; do
        i=$((i + 1))
        printf '0%s' "$expression" >"$out/expression/$i"
        printf '1%s' "$expression" >"$out/expression/$i.c"
    done
# Images: a small ELF header in front of a header and payload, and bare images of every type.
elf=$(printf '\177ELF\002\001\001')
for type in zoq dos reg DOS; do
    for flag in F T t; do
        printf 'zoqapp:v1.00%s|flags=%s|end-header|zoq:beginzoq>\r\nscreenput 1;' "$type" "$flag" \
            >"$out/image/$type-$flag"
    done
done
printf '%s%s' "$elf" "$(cat "$out/image/zoq-F")" >"$out/image/elf-zoq-F"
printf 'host bytes without tags' >"$out/image/none"
echo "seeds: $n scripts, $(ls "$out/expression" | wc -l) expressions, $(ls "$out/image" | wc -l) images"
