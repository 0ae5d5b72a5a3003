#!/usr/bin/env bash
# Out-of-date sticker benchmark: whole-process time and peak memory of
# `placard-cli stale` over 50,000 printed vehicles (8 items each, 3 with two
# includes lines), first with every sticker current, then with one catalogue
# item's description changed, which puts every sticker out of date. Goal:
# under 5 s each.
# Usage: bench/stale_bench.sh [BUILD_DIR] [VEHICLES]   (defaults: build, 50000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-50000}
bin="$build/bin"
out=bench/out
home="$out/home-stale-$n"
mkdir -p "$out"

"$bin/make_bench_data" "$home" "$n"
"$bin/mark_printed" "$home"

measure() { # label; `stale` exits 1 when it lists any
    local label=$1 status=0
    /usr/bin/time -f "%e %M" -o "$out/time.txt" env PLACARD_HOME="$home" "$bin/placard-cli" stale \
        > "$out/stdout.txt" 2> "$out/stderr.txt" || status=$?
    if [ "$status" -gt 1 ]; then
        echo "$label failed with status $status:" >&2
        cat "$out/stderr.txt" >&2
        exit 1
    fi
    # time says so first when the command exits non-zero.
    read -r seconds kb < <(tail -n 1 "$out/time.txt")
    awk -v l="$label" -v n="$n" -v s="$seconds" -v kb="$kb" -v k="$(wc -l < "$out/stdout.txt")" \
        'BEGIN { printf "stale, %s: %d printed vehicles, %d listed, %.2f s, peak %.1f MB\n", l, n, k, s, kb / 1024 }'
}

measure "all current"
sqlite3 "$home/placard.db" "UPDATE Items SET [desc] = 'Renamed package' WHERE pn = 'PN-1'"
measure "all out of date"
