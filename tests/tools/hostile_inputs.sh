#!/usr/bin/env bash
# Scripts that are no script files: zoq run, check and build refuse a device, a FIFO, a folder
# and a file over the size limit at once, naming the file and why, with status 1.
set -u
zoq=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_FRONTEND=headless ZOQ_TYPE_DELAY=0
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

mkfifo "$work/fifo.zoq"
mkdir "$work/folder.zoq"
truncate -s 300M "$work/big.zoq"  # sparse: nothing of it is ever read
limit=$((256 * 1024 * 1024))
while IFS='|' read -r path reason; do
    for command in run check build; do
        extra=()
        [ "$command" = build ] && extra=(-o "$work/app")
        timeout 10 "$zoq" "$command" "$path" "${extra[@]}" </dev/null >"$work/out" 2>"$work/err"
        status=$?
        [ "$status" = 1 ] || fail "$command $path: status $status"
        expected="zoq: cannot read $path: $reason"
        [ "$(cat "$work/err")" = "$expected" ] || fail "$command $path: $(cat "$work/err")"
        [ ! -s "$work/out" ] || fail "$command $path wrote to stdout"
        [ ! -e "$work/app" ] || fail "build $path wrote the application"
    done
done <<CASES
/dev/zero|it is a device, not a regular file
$work/fifo.zoq|it is a pipe (FIFO), not a regular file
$work/folder.zoq|it is a folder, not a file
$work/big.zoq|it is larger than the script limit of $limit bytes
$work/missing.zoq|No such file or directory
CASES

# zoq check goes on with the next file and still fails.
printf 'screenput "fine";\n' >"$work/fine.zoq"
"$zoq" check /dev/zero "$work/fine.zoq" >"$work/out" 2>"$work/err"
[ $? = 1 ] || fail "check of a device and a good script: status"
[ ! -s "$work/out" ] || fail "check of a good script after a device printed something"

[ "$failures" -eq 0 ] && echo "all hostile-input checks passed"
[ "$failures" -eq 0 ]
