#!/usr/bin/env bash
# The manual page zoq(1) that the build makes (and the package installs) says what zoq says: its
# description reads as `zoq --help` and each command's section as `zoq help COMMAND`, word for
# word once groff has set the page, and groff finds nothing to warn about.
set -u
zoq=$1
page=$(cd "$(dirname "$zoq")" && pwd)/package/zoq.1.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

[ -f "$page" ] || { echo "FAIL no manual page at $page"; exit 1; }
zcat "$page" | groff -man -Tascii -P-cbou -rLL=300n -ww >"$work/page" 2>"$work/warnings"
[ -s "$work/warnings" ] && fail "groff warns: $(head -3 "$work/warnings")"
# section START: the lines after the heading START up to the next heading, without the page's
# indentation of 7 columns and without the blank lines at the end.
section() {
    awk -v start="$1" '
        found && (/^[A-Z]/ || /^   zoq /) { exit }
        found { sub(/^       /, ""); lines[++n] = $0 }
        $0 == start { found = 1 }
        END { while (n > 0 && lines[n] == "") n--; for (i = 1; i <= n; i++) print lines[i] }
    ' "$work/page"
}
cmp -s <(section DESCRIPTION) <("$zoq" --help) ||
    fail "the description differs from zoq --help: $(diff <(section DESCRIPTION) <("$zoq" --help) | head -5)"
for command in run build check repl lsp help; do
    cmp -s <(section "   zoq $command") <("$zoq" help "$command") ||
        fail "the section of $command differs: $(diff <(section "   zoq $command") <("$zoq" help "$command") | head -5)"
done
grep -q "zoq $("$zoq" --version | cut -d' ' -f2)" "$work/page" || fail "the page names another version"

[ "$failures" -eq 0 ] && echo "the manual page says what zoq says"
[ "$failures" -eq 0 ]
