#!/usr/bin/env bash
# Runs the fuzz targets of BUILD (default build-fuzz).
#   fuzz/run.sh replay            every seed and every saved input once, through every target
#   fuzz/run.sh fuzz SECONDS      every target for SECONDS at once, then a line of figures each
# Inputs that reach new code are kept in BUILD/corpus/TARGET; a crash, a sanitizer report, a
# hang (30 s: a script's deepest recursion within one statement takes seconds under the
# sanitizers on a busy machine) or an input past the memory limit is written to BUILD/findings/
# and fails the run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD:-$root/build-fuzz}")
# Scripts under fuzzing create, rename and delete files. Each target holds them inside a scratch
# folder of its own (fuzz/Scratch.h), and runs where nothing else can be written: in a mount
# namespace in which every mount but its scratch folder, its corpus and the findings is read-only,
# or, as root where no such namespace can be had, as the user nobody.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Inside the namespace: WRITABLE... -- COMMAND...; stops unless / and /usr are read-only.
read_only_inside='
    writable=()
    while [ "$1" != "--" ]; do writable+=("$1"); shift; done
    shift
    for folder in "${writable[@]}"; do mount --bind "$folder" "$folder" || exit 97; done
    while read -r _ _ _ _ point _; do
        point=$(printf "%b" "$point")
        for folder in "${writable[@]}"; do [ "$point" = "$folder" ] && continue 2; done
        mount -o remount,bind,ro "$point" 2>/dev/null
    done </proc/self/mountinfo
    if [ -w / ] || [ -w /usr/bin ]; then echo "fuzz: / is still writable" >&2; exit 97; fi
    exec "$@"'
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    confinement=(unshare --mount)
elif [ "$(id -u)" != 0 ] && unshare --mount --map-root-user true 2>/dev/null; then
    confinement=(unshare --mount --map-root-user)
elif [ "$(id -u)" = 0 ]; then
    confinement=()
else
    confinement=(none)
fi
# confined FOLDER... -- COMMAND...: the command, with only the folders writable.
confined() {
    local writable=()
    while [ "$1" != "--" ]; do writable+=("$(realpath "$1")"); shift; done
    shift
    case "${confinement[*]}" in
        unshare*) "${confinement[@]}" bash -c "$read_only_inside" confined "${writable[@]}" -- "$@" ;;
        none) "$@" ;;
        *)
            chmod 755 "$scratch"
            chown -R nobody "${writable[@]}"
            setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
            ;;
    esac
}
targets=(image expression script functions file socket)
mode=${1:-replay}
mkdir -p "$build/findings"
[ -d "$build/seeds" ] || bash "$root/fuzz/seeds.sh" "$build/seeds" >/dev/null
options=(-timeout=30 -report_slow_units=30 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=16384
         -artifact_prefix="$build/findings/" -print_final_stats=1)
status=0
echo "confinement: ${confinement[*]:-setpriv nobody}"
case "$mode" in
replay)
    for t in "${targets[@]}"; do
        mkdir -p "$build/corpus/$t"
        mapfile -t inputs < <(find "$build/seeds/$t" "$build/corpus/$t" -type f)
        mkdir -p "$scratch/$t"
        if ! (cd "$scratch/$t" && ZOQ_FUZZ_SCRATCH=$scratch/$t TMPDIR=$scratch/$t \
            confined "$scratch/$t" "$build/findings" -- "$build/fuzz/${t}_fuzz" "${options[@]}" \
            "${inputs[@]}") >"$build/replay-$t.log" 2>&1; then
            echo "replay $t: FAILED (see $build/replay-$t.log)"
            status=1
        else
            echo "replay $t: ${#inputs[@]} inputs"
        fi
    done
    ;;
fuzz)
    seconds=${2:-60}
    for t in "${targets[@]}"; do
        mkdir -p "$build/corpus/$t"
        mkdir -p "$scratch/$t"
        (cd "$scratch/$t" && ZOQ_FUZZ_SCRATCH=$scratch/$t TMPDIR=$scratch/$t \
            confined "$scratch/$t" "$build/corpus/$t" "$build/findings" -- \
            "$build/fuzz/${t}_fuzz" "${options[@]}" -dict="$root/fuzz/zoq.dict" \
            -max_total_time="$seconds" "$build/corpus/$t" "$build/seeds/$t") \
            >"$build/fuzz-$t.log" 2>&1 &
    done
    wait
    for t in "${targets[@]}"; do
        log="$build/fuzz-$t.log"
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
        ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
        corpus=$(find "$build/corpus/$t" -type f | wc -l)
        finding=$(grep -m1 -E '^==[0-9]+==(ERROR|WARNING): (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|^SUMMARY' "$log")
        echo "fuzz $t: ${runs:-0} runs, cov ${cov:-0}, ft ${ft:-0}, corpus $corpus, findings: ${finding:-none}"
        [ -z "$finding" ] || status=1
    done
    ;;
*)
    echo "usage: fuzz/run.sh replay | fuzz SECONDS" >&2
    exit 2
    ;;
esac
findings=$(ls "$build/findings" | grep -v '^slow-unit-')
if [ -n "$findings" ]; then
    echo "findings in $build/findings:"
    echo "$findings"
    status=1
fi
exit $status
