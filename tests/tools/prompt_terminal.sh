#!/usr/bin/env bash
# The prompt on a real terminal: `zoq` alone loads its line editor (libedit, a module it carries),
# prompts, runs what is typed, keeps the history in the user's data folder, and Ctrl-D ends the
# session. A script run never loads the line editor.
set -u
zoq=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

python3 - "$zoq" "$work" <<'PY' || fail "the session on a terminal"
import os, pty, select, sys, time
zoq, work = sys.argv[1], sys.argv[2]
env = dict(os.environ, LD_DEBUG="files", LD_DEBUG_OUTPUT=work + "/ld", TERM="dumb")
pid, fd = pty.fork()
if pid == 0:
    os.execve(zoq, [zoq], env)
seen = b""
def wait_for(text, seconds=10):
    global seen
    end = time.time() + seconds
    while text not in seen:
        left = end - time.time()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            sys.exit("no %r in %r" % (text, seen))
        try:
            seen += os.read(fd, 4096)
        except OSError:
            sys.exit("the session ended early: %r" % seen)
wait_for(b"zoq> ")
os.write(fd, b'screenput "typed" & "here";\r')
wait_for(b"typedhere")
wait_for(b"zoq> ")
os.write(fd, b"\x04")
_, status = os.waitpid(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("status %d" % os.waitstatus_to_exitcode(status))
PY
# libedit writes a blank of the history as \040.
grep -qF 'screenput\040"typed"\040&\040"here";' "$work/data/Zoq/repl_history" ||
    fail "the history holds: $(cat "$work/data/Zoq/repl_history" 2>&1)"
cat "$work"/ld.* 2>/dev/null | grep -q 'file=libedit.so' || fail "the prompt did not load libedit"

rm -f "$work"/ld.*
printf 'function main()\r\n{\r\nscreenput "ran";\r\n}\r\n' >"$work/script.zoq"
[ "$(LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$zoq" run --headless "$work/script.zoq")" = ran ] ||
    fail "the script did not run"
cat "$work"/ld.* 2>/dev/null | grep -q 'file=libedit.so' && fail "a script run loaded libedit"

[ "$failures" = 0 ] && echo "all prompt checks passed"
exit "$failures"
