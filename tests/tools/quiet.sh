#!/usr/bin/env bash
# Qt's own warnings never reach a script's stdout or stderr: a window run on a machine without
# XDG_RUNTIME_DIR (Qt warns about it) writes nothing but what the script writes.
set -u
zoq=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"
unset XDG_RUNTIME_DIR
failures=0

printf 'title "Quiet";\nhide;\nshow;\npause 0.1;\nend;\n' > "$work/window.zoq"
printf 'box "hello", "Greeting";\n' > "$work/box.zoq"
printf 'screenput "out";\n' > "$work/console.zoq"
for run in "--window $work/window.zoq" "--window --debug $work/window.zoq" \
           "--headless $work/box.zoq" "--console $work/console.zoq"; do
    # shellcheck disable=SC2086
    timeout 20 "$zoq" run $run </dev/null >"$work/out" 2>"$work/err"
    status=$?
    case "$run" in
        --headless*) expected_err="box: Greeting: hello" ;;
        *) expected_err="" ;;
    esac
    if [ "$status" -ne 0 ] || [ "$(cat "$work/err")" != "$expected_err" ]; then
        echo "FAIL zoq run $run: status $status, stderr:"
        sed 's/^/  /' "$work/err"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "no run wrote Qt's diagnostics"
[ "$failures" -eq 0 ]
