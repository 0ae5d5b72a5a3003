#!/usr/bin/env bash
# Import benchmark: whole-process vehicles per second and peak memory of
# `placard-cli import` for a tab-separated export of 50,000 vehicles (variant 2)
# and a fixed-position report of 20,000 vehicles (variant 1), each into an empty
# database; then each again over the same data, where every vehicle is already
# present and nothing is added.
# Usage: bench/import_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin"
out=bench/out
mkdir -p "$out"

measure() { # label, then the command
    local label=$1; shift
    local status=0
    /usr/bin/time -f "%e %M" -o "$out/time.txt" "$@" > "$out/stdout.txt" 2> "$out/stderr.txt" ||
        status=$?
    if [ "$status" -ne 0 ]; then
        echo "$label failed with status $status:" >&2
        cat "$out/stderr.txt" >&2
        exit 1
    fi
    read -r seconds kb < "$out/time.txt"
    echo "$label $seconds $kb"
}

# Single runs on a shared machine vary by a fifth, so each figure is the
# median of RUNS runs (default 5), each on fresh data.
runs=${RUNS:-5}

run_case() { # label, variant, vehicles
    local label=$1 variant=$2 n=$3
    local home="$out/home-import-$label"
    for pass in first again; do
        : > "$out/runs.txt"
        for ((i = 0; i < runs; i++)); do
            if [ "$pass" = first ] || [ "$i" -eq 0 ]; then
                "$bin/make_bench_data" "$home" 0
                "$bin/make_import_data" "$home" "$variant" "$n"
                # "again" imports into a database that already holds every vehicle.
                [ "$pass" = again ] && env PLACARD_HOME="$home" "$bin/placard-cli" import > /dev/null 2>&1
            fi
            measure "$label-$pass" env PLACARD_HOME="$home" "$bin/placard-cli" import >> "$out/runs.txt"
            added=$(grep -o '^Import Complete [0-9]*' "$out/stdout.txt" | cut -d' ' -f3)
        done
        read -r _ seconds kb < <(sort -k2 -n "$out/runs.txt" | sed -n "$(((runs + 1) / 2))p")
        stored=$(sqlite3 "$home/placard.db" "SELECT COUNT(*) FROM Data WHERE status = -1")
        awk -v l="$label" -v p="$pass" -v n="$n" -v a="$added" -v s="$seconds" -v kb="$kb" -v st="$stored" -v r="$runs" \
            'BEGIN { printf "%-7s %-5s %6d vehicles: %6d added (%d stored), median of %d: %.2f s = %.0f vehicles/s, peak %.1f MB\n", l, p, n, a, st, r, s, n / s, kb / 1024 }'
    done
}

run_case export 2 50000
run_case report 1 20000
