#!/usr/bin/env bash
# The print run against its goals, as medians of interleaved runs:
#   - `placard-cli print` of 3,000 bench vehicles against bench/pdf_floor,
#     which writes the same stickers with Qt alone (ratio of wall times);
#   - the same print with the database on PostgreSQL against SQLite;
#   - the peak memory of printing 30,000 stickers.
# Usage: bench/print_goals.sh [BUILD_DIR] [RUNS]   (defaults: build, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin="$(cd "$build/bin" && pwd)"
out="$(pwd)/bench/out/goals"
rm -rf "$out"
mkdir -p "$out"

seconds() { # the command's wall time
    /usr/bin/time -f "%e" -o "$out/time.txt" "$@" > /dev/null 2> "$out/stderr.txt"
    cat "$out/time.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A fresh copy of the unprinted bench vehicles for each run.
"$bin/make_bench_data" "$out/sqlite-3000" 3000
fresh_sqlite() {
    rm -rf "$out/run"
    cp -r "$out/sqlite-3000" "$out/run"
}

pg_env="$out/pg-server.env"
scripts/test-pg-server.sh start "$pg_env" > /dev/null
trap 'scripts/test-pg-server.sh stop "$pg_env" > /dev/null' EXIT
pg() { sed -n "s/^PLACARD_TEST_PG_$1=//p" "$pg_env"; }
psql_bench() {
    PGPASSWORD=$(pg PASSWORD) psql -q -h "$(pg HOST)" -p "$(pg PORT)" -U "$(pg USER)" "$@"
}
psql_bench -d postgres -c "CREATE DATABASE bench_goals"
mkdir -p "$out/postgres-3000"
printf '[Setup]\nDataType=3\nServer=%s:%s\nDatabase=bench_goals\nDbUser=%s\nDbPassword=%s\n' \
    "$(pg HOST)" "$(pg PORT)" "$(pg USER)" "$(pg PASSWORD)" > "$out/postgres-3000/placard.ini"
"$bin/make_bench_data" "$out/postgres-3000" 3000
# Vacuumed after the reset, so the server's own clean-up does not run into
# the print.
fresh_postgres() {
    psql_bench -d bench_goals -c "UPDATE Data SET status = 0" -c "DELETE FROM PrintHistory" \
        -c "DELETE FROM PrintRuns" -c "VACUUM ANALYZE Data, PrintHistory, PrintRuns"
    rm -rf "$out/postgres-3000/Stickers"
}

: > "$out/placard.txt"
: > "$out/floor.txt"
: > "$out/postgres.txt"
for ((i = 0; i < runs; i++)); do
    fresh_sqlite
    seconds env PLACARD_HOME="$out/run" "$bin/placard-cli" print >> "$out/placard.txt"
    rm -rf "$out/floor"
    seconds "$bin/pdf_floor" "$out/floor" 3000 "$out/sqlite-3000/logo.png" >> "$out/floor.txt"
    fresh_postgres
    seconds env PLACARD_HOME="$out/postgres-3000" "$bin/placard-cli" print >> "$out/postgres.txt"
done
# Ratios are taken run by run, each against the run beside it, so a machine
# that speeds up or slows down meanwhile moves both sides of a ratio.
ratios() { paste "$1" "$2" | awk '{ print $1 / $2 }' | median; }
awk -v p="$(median < "$out/placard.txt")" -v f="$(median < "$out/floor.txt")" \
    -v r="$(ratios "$out/placard.txt" "$out/floor.txt")" -v n="$runs" 'BEGIN {
    printf "print 3,000 stickers: %.2f s, Qt-only floor %.2f s: %.2f times the floor (goal 1.25; medians of %d)\n", p, f, r, n }'
awk -v g="$(median < "$out/postgres.txt")" -v r="$(ratios "$out/postgres.txt" "$out/placard.txt")" 'BEGIN {
    printf "print 3,000 stickers on PostgreSQL: %.2f s: %.2f times SQLite (goal 1.1)\n", g, r }'

"$bin/make_bench_data" "$out/sqlite-30000" 30000
/usr/bin/time -f "%M" -o "$out/memory.txt" env PLACARD_HOME="$out/sqlite-30000" \
    "$bin/placard-cli" print > /dev/null 2> "$out/stderr.txt"
awk -v kb="$(cat "$out/memory.txt")" 'BEGIN {
    printf "print 30,000 stickers: peak %.1f MB (goal under 60)\n", kb / 1024 }'
