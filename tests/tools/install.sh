#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the programs, docs, examples and editor files
# where Linux users look for them, and the installed zoq runs an example and builds an
# application with the installed zoqhost. The Debian package holds the same files under /usr, its
# programs stripped, and lintian finds no error in it.
set -u
zoq=$1
build=$(cd "$(dirname "$zoq")" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOQ_TYPE_DELAY=0 ZOQ_FRONTEND=headless XDG_CONFIG_HOME="$work/config"
unset ZOQ_HOST
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install"
for file in bin/zoq bin/zoqhost share/man/man1/zoq.1.gz share/doc/zoq/copyright \
            share/doc/zoq/changelog.gz share/doc/zoq/README.md share/doc/zoq/language.md \
            share/doc/zoq/images/window.png share/zoq/examples/hello.zoq \
            share/zoq/examples/guess.zoq share/vim/vimfiles/syntax/zoq.vim \
            share/vim/vimfiles/ftdetect/zoq.vim share/nvim/site/syntax/zoq.vim \
            share/nvim/site/ftdetect/zoq.vim share/nvim/site/plugin/zoq.lua \
            share/nvim/site/lua/zoq.lua \
            share/zoq/editors/textmate/syntaxes/zoq.tmLanguage.json; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/zoq" ] && [ -x "$prefix/bin/zoqhost" ] || fail "programs not executable"

# The installed programs, from a folder that has nothing of the build, with a PATH of their own.
cd "$work" || exit 1
expected=$'Hello! What is your name? Ada\r\nNice to meet you, Ada.\r\nClose the window to end.\r\n'
printf '%s' "$expected" >"$work/expected"
printf 'Ada\n' | PATH="$prefix/bin:/usr/bin:/bin" zoq run --headless \
    "$prefix/share/zoq/examples/hello.zoq" >"$work/out"
cmp -s "$work/expected" "$work/out" || fail "installed zoq runs hello"
PATH="$prefix/bin:/usr/bin:/bin" zoq build "$prefix/share/zoq/examples/hello.zoq" -o "$work/hello" \
    || fail "installed zoq builds hello"
printf 'Ada\n' | "$work/hello" >"$work/out"
cmp -s "$work/expected" "$work/out" || fail "application built by the installed zoq"
# The installed programs carry their window: it shows offscreen.
printf 'function main()\r\n{\r\nscreenput "shown";\r\nend;\r\n}\r\n' >"$work/shown.zoq"
QT_QPA_PLATFORM=offscreen ZOQ_TEXT_DUMP="$work/dump" PATH="$prefix/bin:/usr/bin:/bin" \
    zoq run --window "$work/shown.zoq" </dev/null >"$work/out" 2>&1
[ "$(cat "$work/dump" 2>/dev/null)" = shown ] && [ ! -s "$work/out" ] ||
    fail "installed zoq shows a window: $(cat "$work/out")"

# The Debian package: its files lie under /usr, the same set as the install.
if cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
    deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
    if [ -z "$deb" ]; then
        fail "cpack made no .deb"
    else
        dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | sort >"$work/in-deb"
        (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/in-prefix"
        diff "$work/in-prefix" "$work/in-deb" >"$work/diff" || fail "package and install differ: $(cat "$work/diff")"
        depends=$(dpkg-deb -f "$deb" Depends)
        for needed in libqt6widgets6 libqt6gui6 libqt6network6 libqt6multimedia6 qt6-qpa-plugins libpcre2-8; do
            grep -q "$needed" <<<"$depends" || fail "package does not depend on $needed: $depends"
        done
        dpkg-deb -x "$deb" "$work/root"
        printf 'Ada\n' | "$work/root/usr/bin/zoq" run --headless \
            "$work/root/usr/share/zoq/examples/hello.zoq" >"$work/out"
        cmp -s "$work/expected" "$work/out" || fail "zoq from the package runs hello"
        # Stripped, the programs still carry their modules and the host its image reading.
        for program in zoq zoqhost; do
            readelf -S "$work/root/usr/bin/$program" | grep -q '\.debug_\|\.symtab' &&
                fail "$program in the package keeps its symbols or debug information"
        done
        "$work/root/usr/bin/zoq" build "$work/root/usr/share/zoq/examples/hello.zoq" \
            -o "$work/hello-deb" || fail "zoq from the package builds hello"
        printf 'Ada\n' | "$work/hello-deb" >"$work/out"
        cmp -s "$work/expected" "$work/out" || fail "an application of the package's zoqhost"
        QT_QPA_PLATFORM=offscreen ZOQ_TEXT_DUMP="$work/dump-deb" \
            "$work/root/usr/bin/zoq" run --window "$work/shown.zoq" </dev/null >/dev/null 2>&1
        [ "$(cat "$work/dump-deb" 2>/dev/null)" = shown ] || fail "zoq from the package shows a window"
        if command -v lintian >/dev/null; then
            lintian --allow-root "$deb" >"$work/lintian" 2>&1
            grep '^E:' "$work/lintian" && fail "lintian reports errors on the package"
        else
            fail "lintian is not installed (scripts/setup installs it)"
        fi
    fi
else
    fail "cpack: $(tail -5 "$work/cpack.log")"
fi

[ "$failures" -eq 0 ] && echo "install and package checks passed"
[ "$failures" -eq 0 ]
