#!/usr/bin/env bash
# Print benchmark: whole-process stickers per second and peak memory of
# `placard-cli print` for 300 and 3,000 vehicles (8 items, 3 with two includes
# lines, a logo, two across, PDF printer), and one whole `placard-cli demo`.
# Usage: bench/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin"
out=bench/out
mkdir -p "$out"

measure() { # label, then the command
    local label=$1; shift
    /usr/bin/time -f "%e %M" -o "$out/time.txt" "$@" > "$out/stdout.txt" 2> "$out/stderr.txt"
    read -r seconds kb < "$out/time.txt"
    echo "$label $seconds $kb"
}

print_case() { # engine, vehicles; the home's settings name the database
    local engine=$1 n=$2
    local home="$out/home-$engine-$n"
    "$bin/make_bench_data" "$home" "$n"
    read -r _ seconds kb < <(measure "print-$n" env PLACARD_HOME="$home" "$bin/placard-cli" print)
    printed=$(grep -o '^[0-9]* Placards Printed' "$out/stdout.txt" | cut -d' ' -f1)
    # A long run continues in further files.
    pages=0
    size=0
    while read -r pdf; do
        pages=$((pages + $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')))
        size=$((size + $(stat -c %s "$pdf")))
    done < <(grep '\.pdf$' "$out/stdout.txt")
    awk -v e="$engine" -v n="$printed" -v s="$seconds" -v kb="$kb" -v p="$pages" -v b="$size" -v v="$n" \
        'BEGIN { printf "%-8s %5d vehicles: %d stickers in %.2f s = %.0f stickers/s, peak %.1f MB, %d pages, PDFs %.1f MB\n", e, v, n, s, n / s, kb / 1024, p, b / 1048576 }'
}

for n in 300 3000; do
    rm -rf "$out/home-sqlite-$n"
    print_case sqlite "$n"
done

# The same runs on a PostgreSQL server of their own (scripts/test-pg-server.sh).
pg_env="$out/pg-server.env"
scripts/test-pg-server.sh start "$pg_env"
trap 'scripts/test-pg-server.sh stop "$pg_env"' EXIT
pg() { sed -n "s/^PLACARD_TEST_PG_$1=//p" "$pg_env"; }
for n in 300 3000; do
    home="$out/home-postgres-$n"
    rm -rf "$home"
    mkdir -p "$home"
    PGPASSWORD=$(pg PASSWORD) psql -q -h "$(pg HOST)" -p "$(pg PORT)" -U "$(pg USER)" -d postgres \
        -c "CREATE DATABASE bench_$n"
    printf '[Setup]\nDataType=3\nServer=%s:%s\nDatabase=bench_%s\nDbUser=%s\nDbPassword=%s\n' \
        "$(pg HOST)" "$(pg PORT)" "$n" "$(pg USER)" "$(pg PASSWORD)" > "$home/placard.ini"
    print_case postgres "$n"
done

rm -rf "$out/demo"
read -r _ seconds kb < <(measure demo "$bin/placard-cli" demo --home "$out/demo")
awk -v s="$seconds" -v kb="$kb" 'BEGIN { printf "demo: %.2f s, peak %.1f MB\n", s, kb / 1024 }'

# Window program: start-up to the main window shown, a stock-number look-up and
# the save of that vehicle, on 50,000 vehicles, 300 catalogue items and 200
# models; min/median/max over 20 runs each.
home="$out/home-window"
"$bin/make_bench_data" "$home" 50000 300 200
"$bin/window_bench" "$home" 20

# The print run against its goals: the Qt-only floor, PostgreSQL against
# SQLite, and the memory of 30,000 stickers.
bench/print_goals.sh "$build"
