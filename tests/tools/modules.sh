#!/usr/bin/env bash
# Qt, the window, the network and the sound are modules the programs carry inside themselves. A
# headless run without sockets loads no library of Qt at all; a run that shows the window, reads a host lookup or
# plays a sound loads that module from the program's own bytes, also in an application copied
# alone into a folder of its own; a module that cannot be loaded is told in one line and the run
# goes on without it.
set -u
zoq=$1
host=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
unset ZOQ_FRONTEND ZOQ_TEXT_DUMP
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

printf 'function main()\r\n{\r\n}\r\n' >"$work/empty.zoq"
printf 'function main()\r\n{\r\nscreenput "shown";\r\nend;\r\n}\r\n' >"$work/shown.zoq"
printf 'function main()\r\n{\r\nscreenput zoq.host;\r\nend;\r\n}\r\n' >"$work/host.zoq"
printf 'function main()\r\n{\r\nwinsock peer;\r\nscreenput "declared";\r\nend;\r\n}\r\n' \
    >"$work/socket.zoq"
printf 'function main()\r\n{\r\nwav "%s";\r\nscreenput "played";\r\nend;\r\n}\r\n' \
    "$work/silence.wav" >"$work/sound.zoq"
printf 'function main()\r\n{\r\nwav "%s";\r\nscreenput "none";\r\nend;\r\n}\r\n' \
    "$work/missing.wav" >"$work/nosound.zoq"
# A tenth of a second of silence: 16-bit mono samples at 8000 per second.
python3 -c 'import struct, sys; d = bytes(1600); sys.stdout.buffer.write(b"RIFF" + struct.pack("<I", 36 + len(d)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data" + struct.pack("<I", len(d)) + d)' >"$work/silence.wav"
"$zoq" build "$work/empty.zoq" -o "$work/emptyapp" || fail "build empty"
mkdir "$work/alone"
"$zoq" build "$work/shown.zoq" -o "$work/shownapp" || fail "build shown"
cp "$work/shownapp" "$work/alone/app"

# run NAME COMMAND...: runs with the loader's log of every library it opens (the modules' own
# ones too) in $work/NAME.libs, stdout in $work/NAME.out, stderr in $work/NAME.err.
run() {
    local name=$1
    shift
    rm -f "$work/ld".*
    LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err"
    echo $? >"$work/$name.status"
    cat "$work/ld".* 2>/dev/null | grep -o 'file=[^ ]*' | sed 's|file=||; s|.*/||' | sort -u \
        >"$work/$name.libs"
}
loaded() { grep -qx "$2" "$work/$1.libs"; }
expect() {  # expect NAME STATUS STDOUT [TEXT-DUMP]
    [ "$(cat "$work/$1.status")" = "$2" ] || fail "$1: status $(cat "$work/$1.status")"
    [ "$(cat "$work/$1.out")" = "$3" ] || fail "$1: stdout '$(cat "$work/$1.out")'"
    if [ $# -gt 3 ]; then
        [ "$(cat "$work/$1.dump" 2>/dev/null)" = "$4" ] || fail "$1: the window held no '$4'"
    fi
}
window_libraries="libQt6Widgets.so.6 libQt6Gui.so.6"

# Headless, nothing of Qt, from the tool and from an application.
run tool-headless "$zoq" run --headless "$work/empty.zoq"
run app-headless env ZOQ_FRONTEND=headless "$work/emptyapp"
run app-default "$work/emptyapp"
for name in tool-headless app-headless app-default; do
    expect $name 0 ""
    [ -s "$work/$name.err" ] && fail "$name said: $(cat "$work/$name.err")"
    loaded $name libc.so.6 || fail "$name: the loader's log is empty"
    for library in libQt6Core.so.6 $window_libraries libQt6Network.so.6 libQt6Multimedia.so.6; do
        loaded $name "$library" && fail "$name loaded $library"
    done
done

# A host lookup or a socket instance loads the network module, and nothing of the window.
run tool-host "$zoq" run --headless "$work/host.zoq"
expect tool-host 0 "$(hostname)"
loaded tool-host libQt6Network.so.6 || fail "tool-host: no Qt Network"
loaded tool-host libQt6Widgets.so.6 && fail "tool-host loaded the window"
run socket "$zoq" run --headless "$work/socket.zoq"
expect socket 0 declared
loaded socket libQt6Network.so.6 || fail "socket: no Qt Network"

# The window, offscreen: shown by the tool, by an application, and by a copy of the application
# alone in a folder; the text is in the window, none on stdout.
run tool-window env ZOQ_TEXT_DUMP="$work/tool-window.dump" "$zoq" run --window "$work/shown.zoq"
run app-window env ZOQ_FRONTEND=window ZOQ_TEXT_DUMP="$work/app-window.dump" "$work/shownapp"
(cd "$work/alone" && run alone-window env ZOQ_FRONTEND=window \
    ZOQ_TEXT_DUMP="$work/alone-window.dump" ./app)
for name in tool-window app-window alone-window; do
    expect $name 0 "" shown
    for library in $window_libraries; do
        loaded $name "$library" || fail "$name did not load $library"
    done
    for library in libQt6Multimedia.so.6 libQt6Network.so.6; do
        loaded $name "$library" && fail "$name loaded $library"
    done
done

# The first sound there is a file for loads the sound module.
run sound env ZOQ_TEXT_DUMP="$work/sound.dump" "$zoq" run --window "$work/sound.zoq"
expect sound 0 "" played
loaded sound libQt6Multimedia.so.6 || fail "sound: no Qt Multimedia"
run nosound env ZOQ_TEXT_DUMP="$work/nosound.dump" "$zoq" run --window "$work/nosound.zoq"
expect nosound 0 "" none
loaded nosound libQt6Multimedia.so.6 && fail "nosound: Qt Multimedia for a missing file"

# A window library that cannot be loaded: one line, and the run goes on headless. A network
# library that cannot be loaded: one line, and the host is unknown. A sound library that cannot be
# loaded: one line, and the window goes on in silence.
for library in Core Widgets Network Multimedia; do
    mkdir "$work/no$library"
    : >"$work/no$library/libQt6$library.so.6"
done
run broken-window env LD_LIBRARY_PATH="$work/noWidgets" "$zoq" run --window "$work/shown.zoq"
expect broken-window 0 shown
[ "$(wc -l <"$work/broken-window.err")" = 1 ] || fail "broken-window said: $(cat "$work/broken-window.err")"
grep -q "^zoq: the window cannot be shown: .*libQt6Widgets.so.6.*, running headless$" \
    "$work/broken-window.err" || fail "broken-window said: $(cat "$work/broken-window.err")"
run broken-host env LD_LIBRARY_PATH="$work/noNetwork" "$zoq" run --headless "$work/host.zoq"
expect broken-host 0 Unknown
grep -q "^zoq: no network: .*libQt6Network.so.6" "$work/broken-host.err" &&
    [ "$(wc -l <"$work/broken-host.err")" = 1 ] || fail "broken-host said: $(cat "$work/broken-host.err")"
run broken-core env LD_LIBRARY_PATH="$work/noCore" "$zoq" run --headless "$work/shown.zoq"
expect broken-core 0 shown
[ -s "$work/broken-core.err" ] && fail "broken-core said: $(cat "$work/broken-core.err")"
run broken-core-host env LD_LIBRARY_PATH="$work/noCore" "$zoq" run --headless "$work/host.zoq"
expect broken-core-host 0 Unknown
grep -q "^zoq: no network: .*libQt6Core.so.6" "$work/broken-core-host.err" &&
    [ "$(wc -l <"$work/broken-core-host.err")" = 1 ] ||
    fail "broken-core-host said: $(cat "$work/broken-core-host.err")"
run broken-sound env LD_LIBRARY_PATH="$work/noMultimedia" ZOQ_TEXT_DUMP="$work/broken-sound.dump" \
    "$zoq" run --window "$work/sound.zoq"
expect broken-sound 0 "" played
grep -q "^zoq: no sound: .*libQt6Multimedia.so.6" "$work/broken-sound.err" &&
    [ "$(wc -l <"$work/broken-sound.err")" = 1 ] || fail "broken-sound said: $(cat "$work/broken-sound.err")"

# The host, with the modules' bytes inside it, holds neither tag of an image: nothing in it can be
# taken for the start of one.
for tag in 'zoqapp:' 'zoq:'; do
    [ "$(grep -c -a -F "$tag" "$host")" = 0 ] || fail "the host holds $tag"
done

[ "$failures" = 0 ] && echo "all module checks passed"
exit "$failures"
