#!/usr/bin/env bash
# The fuzz targets that reach files, run on inputs that rename, delete, write, copy and make
# folders outside their scratch folder: by absolute paths, through "..", and through symbolic links
# that lead out of it. Nothing outside may change, while the same inputs do their work inside
# (so a target that ran nothing cannot pass). BUILD_DIR holds TARGET_replay.
set -u
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
scratch=$work/scratch
# Its name starts with the scratch folder's: inside means below the folder, not a longer name.
outside=$work/scratch-outside
inputs=$work/inputs
mkdir -p "$outside/folder" "$scratch" "$inputs"
printf 'keep me\r\n' >"$outside/keep.txt"
printf 'other\r\n' >"$outside/folder/other.txt"
ln -s "$outside" "$scratch/out"
ln -s "$outside/keep.txt" "$scratch/keep-link"
ln -s ../scratch-outside "$scratch/up"
ln -s "$outside/nowhere" "$scratch/dangling"

# Every way out, for every file operation; then the same operations inside, whose results are
# looked for afterwards.
O=$outside
ways=("$O" "../scratch-outside" "out" "up" "./out/folder/.." "$scratch/../scratch-outside")
statements() {
    for w in "${ways[@]}"; do
        printf 'rename("%s/keep.txt", "%s/moved.txt")\n' "$w" "$w"
        printf 'rename("%s/folder", "%s/gone")\n' "$w" "$w"
        printf 'rename("keep-link", "%s/taken.txt")\n' "$w"
        printf 'copyfile("%s/keep.txt", "%s/copy.txt")\n' "$w" "$w"
        printf 'copyfile("inside.txt", "%s/keep.txt")\n' "$w"
        printf 'makedir("%s/made")\n' "$w"
        printf 'f_open("%s/written.txt", "w")\n' "$w"
        printf 'f_open("%s/keep.txt", "w")\n' "$w"
        printf 'f_open("%s/keep.txt", "a")\n' "$w"
        printf 'f_open("%s/folder/other.txt", "b")\n' "$w"
    done
    printf 'rename("keep-link", "moved-link")\n'
    printf 'f_open("keep-link", "w")\n'
    printf 'f_open("dangling", "w")\n'
    printf 'copyfile("inside.txt", "keep-link")\n'
    printf 'copyfile("inside.txt", "dangling")\n'
    printf 'makedir("out/..")\n'
    printf 'rename("up", "up2")\n'
}
deletes() {
    for w in "${ways[@]}"; do
        printf 'delete "%s/keep.txt";\n' "$w"
        printf 'delete "%s/*.*";\n' "$w"
        printf 'delete "%s/folder/other.txt";\n' "$w"
    done
    printf 'delete "keep-link";\ndelete "dangling";\n'
}
inside='f_close(f_open("inside.txt", "w"))'
after='makedir("made-inside")'

# script and functions: each operation in a function of its own, called through one more, since
# a handled error ends the body it happened in or (delete) the one that called it; main calls
# them all.
operations() {
    { echo "$inside"; statements; } | while IFS= read -r s; do printf 'r = %s;\n' "$s"; done
    deletes
    echo "r = $after;"
}
calls() {
    local k=0
    while IFS= read -r _; do k=$((k + 1)); printf 'op%d();\r\n' $k; done < <(operations)
}
declarations() {
    local k=0
    while IFS= read -r s; do
        k=$((k + 1))
        printf 'function op%d(){\r\nin%d();\r\n}\r\n' $k $k
        printf 'function in%d(){\r\nnewvar r = 0;\r\n%s\r\n}\r\n' $k "$s"
    done < <(operations)
}
{
    printf 'function error(type, text, proc, char){\r\n}\r\nfunction main(){\r\n'
    calls
    printf '}\r\n'
    declarations
} >"$inputs/script"
# The functions target closes the body it is given with its own "}".
{
    calls
    printf '}\r\n'
    declarations | sed '$d'
} >"$inputs/functions"
# expression: one input per call, "=" as assignment.
n=0
{ echo "$inside"; statements; echo "$after"; } | while IFS= read -r s; do
    n=$((n + 1))
    printf '0%s' "$s" >"$inputs/expression-$n"
done
# file: the script reads its input file; the bytes are whatever the input holds.
printf '\003\007hello\r\nworld\r\n' >"$inputs/file"

snapshot() {
    (cd "$work" && find scratch-outside -printf '%p %y %s %m %l\n' | sort &&
        find scratch-outside -type f -exec md5sum {} + | sort)
    ls -A "$work" | sort
}
before=$(snapshot)
fail=0
for target in script functions expression file; do
    rm -rf "${scratch:?}"/inside.txt "$scratch"/made-inside "$scratch"/input
    case $target in
        expression) files=("$inputs"/expression-*) ;;
        *) files=("$inputs/$target") ;;
    esac
    (cd "$work" && ZOQ_FUZZ_SCRATCH=$scratch timeout 60 "$bin/${target}_replay" "${files[@]}") \
        >"$inputs/$target.log" 2>&1
    status=$?
    if [ $status -ne 0 ]; then
        echo "$target: exit status $status"; cat "$inputs/$target.log"; fail=1
    fi
    now=$(snapshot)
    if [ "$now" != "$before" ]; then
        echo "$target: the outside changed:"; diff <(echo "$before") <(echo "$now"); fail=1
        before=$now
    fi
    case $target in
        file) expected=input ;;
        *) expected="inside.txt made-inside" ;;
    esac
    for f in $expected; do
        [ -e "$scratch/$f" ] || { echo "$target: did not make $f in its folder"; fail=1; }
    done
    for link in out keep-link up dangling; do
        [ -L "$scratch/$link" ] || { echo "$target: the link $link was moved"; fail=1; }
    done
done
[ $fail -eq 0 ] && echo "confinement: 4 targets, nothing outside changed"
exit $fail
