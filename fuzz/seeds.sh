#!/usr/bin/env bash
# Builds the seed corpus of every target into OUT/TARGET from the project's own scripts: the
# script tests and the examples (whole scripts and bodies of main), the expressions they contain,
# and small images around them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"/{script,functions,expression,image,file,socket}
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
# File contents: the scripts' input files and a few scripts, each read in all four ways.
k=0
for f in "$root"/tests/scripts/*/*.in "$root"/tests/scripts/*/*/*.in "$root"/examples/hello.zoq; do
    [ -f "$f" ] || continue
    for reader in 0 1 2 3; do
        k=$((k + 1))
        { printf "\\$(printf '%03o' "$reader")\\007"; head -c 4000 "$f"; } >"$out/file/$k"
    done
done
printf '\000\000a,"b, c",d\r\n\r\nlast' >"$out/file/items"
# Socket data: pieces of chat lines for the two clients (length * 2 + client, then the bytes).
piece() { printf "\\$(printf '%03o' $((${#1} * 2 + $2)))%s" "$1"; }
{ piece $'hello\n' 0; piece $'hi there\n' 1; piece 'half a ' 0; piece $'line\n' 0; } >"$out/socket/chat"
{ piece $'/quit\r\n' 1; piece $'\n\n\n' 0; } >"$out/socket/short"
echo "seeds: $n scripts, $(ls "$out/expression" | wc -l) expressions, $(ls "$out/image" | wc -l) images, $(ls "$out/file" | wc -l) files, $(ls "$out/socket" | wc -l) socket streams"
