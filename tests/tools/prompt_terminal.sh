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
def give_up(why):
    os.kill(pid, 9)  # no session is left behind to hold the test's output open
    sys.exit(why)
seen = b""
looked = 0  # what the last wait found ends here: the next one looks after it
# Ctrl-D typed before the editor reads again would be flushed with the terminal's pending input:
# each wait looks only at what came after the last one found.
def wait_for(text, seconds=10):
    global seen, looked
    end = time.time() + seconds
    while seen.find(text, looked) < 0:
        left = end - time.time()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            give_up("no %r in %r" % (text, seen))
        try:
            seen += os.read(fd, 4096)
        except OSError:
            give_up("the session ended early: %r" % seen)
    looked = seen.find(text, looked) + len(text)
wait_for(b"zoq> ")
os.write(fd, b'screenput "typed" & "here";\r')
wait_for(b"typedhere")
wait_for(b"zoq> ")
# The prompt may show before the editor has put the terminal in its own mode: a Ctrl-D typed in
# that moment reaches it as a NUL (the terminal's end-of-file mark), which changes no line.
# Ctrl-D is typed again each second until the session ends.
end = time.time() + 10
typed = 0
while True:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    if time.time() > end:
        give_up("Ctrl-D did not end the session: %r" % seen)
    if time.time() >= typed + 1:
        os.write(fd, b"\x04")
        typed = time.time()
    time.sleep(0.05)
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
