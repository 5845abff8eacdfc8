#!/usr/bin/env bash
# zoq debug on a terminal (tmux gives it one): the (zoq) prompt of the line editor, a breakpoint
# and a print, Up recalling the last command, an empty line repeating it, Ctrl-C stopping the
# running program where it is, quit, and the history kept in the user's data folder.
set -u
zoq=$(realpath "$1")
command -v tmux >/dev/null || { echo "FAIL tmux is not installed (scripts/setup installs it)"; exit 1; }
work=$(mktemp -d)
session="zoq-debug-$$"
socket="$work/tmux.sock"
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}
t() { tmux -S "$socket" "$@"; }
screen_has() {
    for _ in $(seq 300); do
        t capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
count_on_screen() { t capture-pane -p -t "$session" | grep -cF -- "$1"; }
type_line() {
    t send-keys -t "$session" -l "$1"
    t send-keys -t "$session" Enter
}

printf 'newvar n;\r\nn = 41;\r\ndo while n > 0;\r\n    n = n + 1;\r\nloop\r\n' >"$work/busy.zoq"
t new-session -d -s "$session" -x 100 -y 40 \
    "env HOME='$work' XDG_DATA_HOME= ZOQ_TYPE_DELAY=0 '$zoq' debug '$work/busy.zoq'; echo \"ENDED \$?\"; sleep 60"
screen_has "(zoq)" || fail "no prompt"
type_line 'break 3'
screen_has "Breakpoint 1 at" || fail "no breakpoint"
type_line 'run'
screen_has "Breakpoint at (Main)" || fail "no stop at the breakpoint"
type_line 'print n + 1'
screen_has "42" || fail "print"
# Up recalls the last command; an empty line repeats it.
t send-keys -t "$session" Up Enter
t send-keys -t "$session" Enter
for _ in $(seq 100); do
    [ "$(count_on_screen "42")" -ge 3 ] && break
    sleep 0.1
done
[ "$(count_on_screen "42")" -ge 3 ] || fail "Up and an empty line did not print again"
type_line 'delete'
type_line 'continue'
sleep 0.5
t send-keys -t "$session" C-c
screen_has "Paused at (Main)" || fail "Ctrl-C did not stop the running program"
type_line 'quit'
screen_has "ENDED 0" || fail "quit did not end with status 0"
# libedit writes a blank of the history as \040.
sed 's/\\040/ /g' "$work/.local/share/Zoq/debug_history" 2>/dev/null | grep -qx "print n + 1" ||
    fail "no history in ~/.local/share/Zoq/debug_history"
[ "$failures" -eq 0 ] || { t capture-pane -p -t "$session"; exit 1; }
echo "zoq debug on a terminal: all cases passed"
