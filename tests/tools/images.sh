#!/usr/bin/env bash
# Applications built with `zoq build` and run as their own programs; the host's own bytes.
set -u
zoq=$1
host=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_FRONTEND=headless ZOQ_TYPE_DELAY=0 XDG_CONFIG_HOME="$work/config"
failures=0
check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL $1"
        echo "  expected: $(printf '%s' "$2" | od -c | head -5)"
        echo "  actual:   $(printf '%s' "$3" | od -c | head -5)"
        failures=$((failures + 1))
    fi
}

check "bare host runs the fallback" "Note: No source code found." "$("$host" </dev/null)"

printf "' marker-4711\nscreenput \"hi \" & zoq.args & \" \" & zoq.file;\n" > "$work/hello.zoq"
"$zoq" build "$work/hello.zoq" -o "$work/hello"
check "plain application" "hi a b hello.EXE" "$("$work/hello" a b </dev/null)"
check "application mode" "755" "$(stat -c %a "$work/hello")"
"$zoq" build "$work/hello.zoq" -o "$work/scrambled" --scrambled
check "scrambled application" "hi  scrambled.EXE" "$("$work/scrambled" </dev/null)"
check "scrambled payload is not plain text" 0 "$(grep -c -a -F 'marker-4711' "$work/scrambled")"

printf 'screenput "console";\n' > "$work/console.zoq"
"$zoq" build "$work/console.zoq" -o "$work/console" --type dos
check "dos application" $'console\r\n\r\n**** Press Enter to Continue ****  ' \
    "$(printf '\n' | "$work/console")"

"$zoq" build "$work/hello.zoq" -o "$work/reg" --type reg
"$work/reg" </dev/null
check "reg application writes the revision" "DLL_Version=" \
    "$(grep -o 'DLL_Version=' "$work/config/Zoq/Zoq.ini")"
check "reg application prints nothing" "" "$("$work/reg" </dev/null 2>&1)"

# A host whose own executable carries both tags (as a section of its own) is not fooled by them:
# bare, it runs the fallback; packed, it runs the appended script.
printf 'zoqapp:v1.00dos|flags=F|end-header|zoq:screenput "inner";' > "$work/tags"
objcopy --add-section .zoqtags="$work/tags" "$host" "$work/taggedhost"
check "tagged host carries the tags" 1 "$(grep -c -a -F 'zoqapp:v1.00dos' "$work/taggedhost")"
check "tagged host runs the fallback" "Note: No source code found." "$("$work/taggedhost" </dev/null)"
{ cat "$work/taggedhost"; tail -c +$(($(stat -c %s "$host") + 1)) "$work/hello"; } > "$work/taggedapp"
chmod +x "$work/taggedapp"
check "tagged host runs its appended script" "hi x taggedapp.EXE" "$("$work/taggedapp" x </dev/null)"

# A type the host does not know: the first message, status 1.
sed 's/v1.00zoq|flags=F/v1.00DOS|flags=F/' "$work/hello" > "$work/badtype"
chmod +x "$work/badtype"
"$work/badtype" </dev/null 2>"$work/err"
check "bad type status" 1 $?
expected="box: Invalid App Type: Link error: Incorrect application type.  Please recompile."
check "bad type message" "$expected" "$(head -c ${#expected} "$work/err")"

# Developer mode reads the developer image; a missing one is a fatal link error.
ZOQ_DEV_IMAGE="$work/missing" "$work/hello" debug </dev/null 2>"$work/err"
check "missing developer image status" 1 $?
check "missing developer image" $'Zoq Error\nFatal Link Error\nFile not found\nFunction: (Preprocesser) (PID: 0)\nCharacter: Unknown' \
    "$(head -5 "$work/err")"
ZOQ_DEV_IMAGE="$work/scrambled" "$work/hello" debug </dev/null >"$work/out"
check "developer image runs in developer mode" "hi debug hello.EXE" "$(cat "$work/out")"

# The tool's own errors.
"$zoq" run "$work/none.zoq" 2>"$work/err"
check "missing script status" 1 $?
check "missing script message" "zoq: cannot read $work/none.zoq: No such file or directory" \
    "$(cat "$work/err")"
"$zoq" frobnicate 2>/dev/null
check "unknown command status" 2 $?
"$zoq" run --debug "$work/hello.zoq" x 2>/dev/null
check "debug with arguments status" 2 $?
check "version" "zoq " "$("$zoq" --version | head -c 4)"

# A shebang line and bare line feeds are accepted by zoq run.
printf '#!/usr/bin/env zoq\n// comment\nscreenput "shebang";\n' > "$work/shebang.zoq"
check "shebang script" "shebang" "$("$zoq" run "$work/shebang.zoq" </dev/null)"

if [ "$failures" -eq 0 ]; then echo "all image checks passed"; fi
[ "$failures" -eq 0 ]
