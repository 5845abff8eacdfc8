#!/usr/bin/env bash
# zoq alone on a terminal (tmux gives it one): the prompt with libedit, a value shown, a block on
# the second prompt, output without a line break ending its line before the next prompt, Tab
# completing names (the session's own too), Up recalling a whole block, Ctrl-C at the prompt
# dropping the line, the history kept in the user's data folder for the next session, an error
# that leaves the status alone, Ctrl-D ending the session.
set -u
zoq=$(realpath "$1")
command -v tmux >/dev/null || { echo "FAIL tmux is not installed (scripts/setup installs it)"; exit 1; }
work=$(mktemp -d)
session="zoq-repl-$$"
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

# Waits until the screen holds the text (at most 30 seconds: a sanitizer build on a busy machine
# starts slowly).
screen_has() {
    for _ in $(seq 300); do
        t capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
# tmux reads a ";" that ends a word as its own command separator: it is sent escaped.
type_line() {
    t send-keys -t "$session" -l "${1%;}"
    [ "${1%;}" = "$1" ] || t send-keys -t "$session" -l '\;'
    t send-keys -t "$session" Enter
}
start() {
    t new-session -d -s "$session" -x 100 -y 30 \
        "env HOME='$work' XDG_DATA_HOME= ZOQ_TYPE_DELAY=0 '$zoq'; echo \"ENDED \$?\"; sleep 60"
}

start
screen_has "zoq>" || fail "no prompt"
type_line 'newvar x = 6'
type_line 'x * 7'
screen_has "42" || fail "the value of x * 7"
type_line 'if x = 6 then'
screen_has "...>" || fail "no second prompt in an open block"
type_line 'screenput "s" & "ix";'
type_line 'endif'
screen_has "six" || fail "the block's output"
t capture-pane -p -t "$session" | grep -q "sixzoq>" && fail "the prompt runs on after the output"
# Up recalls the whole block, and Enter runs it again.
t send-keys -t "$session" Up
screen_has 'endif' || fail "Up does not recall the block"
[ "$(t capture-pane -p -t "$session" | grep -c '^\(\.\.\.> \)\?screenput "s" & "ix";$')" = 2 ] ||
    fail "the recalled block lacks its inner line"
t send-keys -t "$session" Enter
for _ in $(seq 300); do
    [ "$(t capture-pane -p -t "$session" | grep -c '^six$')" -ge 2 ] && break
    sleep 0.1
done
[ "$(t capture-pane -p -t "$session" | grep -c '^six$')" -ge 2 ] || fail "the recalled block did not run"
# Tab completes a variable of the session, a built-in statement and a system variable.
type_line 'newvar counter = 500'
t send-keys -t "$session" -l 'coun'
t send-keys -t "$session" Tab
t send-keys -t "$session" -l ' + 2'
t send-keys -t "$session" Enter
screen_has "502" || fail "Tab does not complete the session's variable"
t send-keys -t "$session" -l 'screenpu'
t send-keys -t "$session" Tab
t send-keys -t "$session" -l ' "[" & zoq.cr'
t send-keys -t "$session" Tab
t send-keys -t "$session" -l ' & "]"'
t send-keys -t "$session" -l '\;'
t send-keys -t "$session" Enter
screen_has 'zoq> screenput "[" & zoq.crlf & "]";' || fail "Tab does not complete a statement or zoq.crlf"
screen_has "]" || fail "the completed line did not run"
t send-keys -t "$session" -l 'dropped line'
screen_has "dropped line" || fail "the line being typed does not show"
prompts=$(t capture-pane -p -t "$session" | grep -c '^zoq>')
t send-keys -t "$session" C-c
# The next line is typed at the fresh prompt, not into the one Ctrl-C drops.
for _ in $(seq 300); do
    [ "$(t capture-pane -p -t "$session" | grep -c '^zoq>')" -gt "$prompts" ] && break
    sleep 0.1
done
# A result that stands nowhere on the screen before, so that the wait ends only once the line ran.
type_line 'x + 1000'
screen_has "1006" || fail "the line after Ctrl-C"
t capture-pane -p -t "$session" | grep -q "dropped line.*1006\|Syntax Error" && fail "the dropped line ran"
t send-keys -t "$session" Up
screen_has "zoq> x + 1000" || fail "Up does not recall the last line"
# An error at a person's prompt shows its block and leaves the status alone.
t send-keys -t "$session" C-u
type_line 'nothere + 1'
screen_has "Undefined variable 'nothere'" || fail "no error block"
t send-keys -t "$session" C-d
screen_has "ENDED 0" || fail "Ctrl-D does not end the session with status 0"
history="$work/.local/share/Zoq/repl_history"
[ -f "$history" ] || fail "no history file in the user's data folder"
grep -q 'x\\040\*\\040\|x \* 7' "$history" || fail "the history lacks an entry: $(cat "$history")"
t capture-pane -p -t "$session" >"$work/screen1"
# The first session stays: killing the server's last session would end the server while the
# next one starts. The second session has a name of its own.
session="$session-2"

# The next session recalls the history of the last one.
start
screen_has "zoq>" || fail "no prompt in the second session"
t send-keys -t "$session" Up
screen_has "zoq> nothere + 1" || fail "the history of the last session is not recalled"
t send-keys -t "$session" C-u
type_line 'end'
screen_has "ENDED 0" || fail "end; does not end the session"

[ "$failures" -eq 0 ] || cat "$work/screen1"
[ "$failures" -eq 0 ] && echo "all terminal prompt checks passed"
[ "$failures" -eq 0 ]
