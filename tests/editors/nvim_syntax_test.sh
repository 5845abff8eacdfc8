#!/usr/bin/env bash
# Plain Neovim highlights Zoq scripts: through the README's recipe (editors/nvim on the runtime
# path), and from an installation alone (share/nvim/site, which the package fills), where it also
# knows a script by its #!/usr/bin/env zoq line and attaches the language server.
set -u
zoq=$(realpath "$1")
build=$(dirname "$zoq")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v nvim >/dev/null || { echo "FAIL nvim is not installed (scripts/setup installs it)"; exit 1; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

printf "' a comment\nnewvar greeting = \"hello\";\nscreenput len(greeting);\n" >"$work/s.zoq"
printf '#!/usr/bin/env zoq\nscreenput 1;\n' >"$work/tool"
# What Neovim made of the file: its file type, its syntax and the groups of a comment, a
# statement, a string and a built-in call; then whether a language server attached.
probe='call writefile([&filetype, get(b:, "current_syntax", ""), synIDattr(synID(1, 1, 1), "name"), synIDattr(synID(2, 1, 1), "name"), synIDattr(synID(2, 19, 1), "name"), synIDattr(synID(3, 11, 1), "name"), luaeval("vim.wait(10000, function() return #vim.lsp.buf_get_clients() > 0 end) and 1 or 0")], g:probe_output)'
# isolated HOME and XDG folders: no configuration of the machine's user takes part.
neovim() {
    local output=$1
    shift
    env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
        XDG_STATE_HOME="$work/home/state" XDG_CACHE_HOME="$work/home/cache" \
        timeout 60 "$@" --cmd "let g:probe_output = '$output'" -c "$probe" -c 'qa!' \
        >>"$work/nvim.log" 2>&1
}
expect() {
    local name=$1 output=$2 wanted=$3
    local got
    got=$(tr '\n' ' ' <"$output" 2>/dev/null)
    [ "$got" = "$wanted " ] || fail "$name: got [$got], expected [$wanted]"
}
groups="zoqComment zoqStatement zoqString zoqBuiltin"

neovim "$work/recipe" nvim --headless --clean --cmd "set runtimepath^=$root/editors/nvim" \
    --cmd "let g:zoq_lsp_manual = 1" "$work/s.zoq"
expect "editors/nvim on the runtime path" "$work/recipe" "zoq zoq $groups 0"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install"
installed=(env XDG_DATA_DIRS="$prefix/share" PATH="$prefix/bin:$PATH" nvim --headless)
neovim "$work/installed" "${installed[@]}" "$work/s.zoq"
expect "the installed files alone" "$work/installed" "zoq zoq $groups 1"
neovim "$work/shebang" "${installed[@]}" "$work/tool"
expect "a #!/usr/bin/env zoq script" "$work/shebang" "zoq zoq  zoqStatement   1"

[ "$failures" -eq 0 ] || cat "$work/nvim.log"
[ "$failures" -eq 0 ] && echo "Neovim highlights Zoq scripts"
[ "$failures" -eq 0 ]
