#!/usr/bin/env bash
# zoq build never writes over its own inputs, never leaves a half-written application, and does
# not build a script with errors unless asked to.
set -u
zoq=$(realpath "$1")
host=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_FRONTEND=headless ZOQ_TYPE_DELAY=0
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}
cd "$work" || exit 1
printf 'screenput "one";\n' >s.zoq
cp s.zoq original.zoq
ln -s s.zoq soft.zoq
ln s.zoq hard.zoq

# The output may not be the script, under any of its names, nor the host, nor a folder.
mkdir folder
cp "$host" myhost
while IFS='|' read -r output reason; do
    ZOQ_HOST=$work/myhost "$zoq" build s.zoq -o "$output" >out 2>err
    status=$?
    [ "$status" = 1 ] || fail "-o $output: status $status"
    [ "$(cat err)" = "zoq: will not write $output: $reason" ] || fail "-o $output: $(cat err)"
done <<'CASES'
s.zoq|it is the script itself
./s.zoq|it is the script itself
soft.zoq|it is the script itself
hard.zoq|it is the script itself
myhost|it is the host program itself
folder|it is a folder
CASES
cmp -s s.zoq original.zoq || fail "the script was changed"
cmp -s myhost "$host" || fail "the host was changed"

# A build writes the whole application with mode 0755 whatever the umask.
(umask 077 && "$zoq" build s.zoq -o app) || fail "first build"
[ "$(stat -c %a app)" = 755 ] || fail "mode $(stat -c %a app)"
[ "$(./app </dev/null)" = "one" ] || fail "first application"
cp app app.before

# A build killed half-way (here by the file-size limit) leaves the old application whole, and
# no temporary file behind.
printf 'screenput "two";\n' >s.zoq
{ (ulimit -f 256 && exec "$zoq" build s.zoq -o app); } 2>/dev/null
status=$?
[ "$status" -gt 128 ] || fail "the limited build was not killed (status $status)"
cmp -s app app.before || fail "a killed build changed the application"
[ "$(./app </dev/null)" = "one" ] || fail "the old application no longer runs"
leftovers=$(find . -name '.app.*' | wc -l)
[ "$leftovers" = 0 ] || fail "a killed build left $leftovers temporary files"
"$zoq" build s.zoq -o app || fail "second build"
[ "$(./app </dev/null)" = "two" ] || fail "the rebuilt application"
[ "$(find . -name '.app.*' | wc -l)" = 0 ] || fail "a build left a temporary file"

# A script with errors is not built; --force builds it. Warnings alone do not stop a build.
printf 'function main()\n{\n    screenout missing;\n}\n' >bad.zoq
"$zoq" build bad.zoq -o badapp >out 2>err
[ $? = 1 ] || fail "a script with errors was built"
[ ! -e badapp ] || fail "a refused build wrote the application"
expected=$'bad.zoq:3:15: error: variable \'missing\' is never declared\nzoq: badapp not built: bad.zoq has errors (--force builds it anyway)'
[ "$(cat err)" = "$expected" ] || fail "refusal message: $(cat err)"
"$zoq" build --force bad.zoq -o badapp 2>/dev/null || fail "--force"
[ -x badapp ] || fail "--force wrote no application"
printf 'function f(a)\n{\n}\nfunction main()\n{\n    f();\n    screenput "warned";\n}\n' >warn.zoq
"$zoq" build warn.zoq -o warnapp 2>err || fail "a script with warnings only was refused"
[ "$(cat err)" = "warn.zoq:6:5: warning: f() is called without arguments: its parameters are undefined" ] ||
    fail "warnings of a build: $(cat err)"
[ "$(./warnapp </dev/null)" = "warned" ] || fail "the application with warnings"

[ "$failures" -eq 0 ] && echo "all build-safety checks passed"
[ "$failures" -eq 0 ]
