#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short, bounded time on
# a copy of its seed corpus. Exits non-zero when a target crashes, trips a
# sanitizer or hangs, and says where the reproducer is.
#   scripts/fuzz.sh [build dir]      (default: build-fuzz)
# FUZZ_SECONDS sets the time per target (default 20). The seed is fixed, so a
# run explores the same inputs each time and a finding can be repeated.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DPLACARD_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_definition fuzz_report

# New corpus entries and reproducers stay out of the repository.
work=$(mktemp -d "${TMPDIR:-/tmp}/placard-fuzz.XXXXXX")
echo "Fuzz work directory: $work"

# Allocation stacks cost most of the run time; rerun a reproducer without
# these options to see them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LC_ALL=C.UTF-8

failed=0
for target in definition report; do
  corpus="$work/$target/corpus"
  found="$work/$target/found"
  mkdir -p "$corpus" "$found"
  cp fuzz/corpus/"$target"/* "$corpus"/
  log="$work/$target/fuzz.log"
  echo "== fuzz_$target: ${seconds}s"
  status=0
  "$build/fuzz/fuzz_$target" "$corpus" -seed=1 -max_total_time="$seconds" -timeout=5 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/" >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+.*DONE|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  reproducers=("$found"/*)
  if [ "$status" -ne 0 ] || [ -e "${reproducers[0]}" ]; then
    failed=1
    echo "fuzz_$target FAILED (exit $status). Log: $log"
    grep -E -A30 '^==[0-9]+==|fuzz check failed|runtime error|ERROR: libFuzzer' "$log" | head -60 || true
    for r in "${reproducers[@]}"; do
      [ -e "$r" ] || continue
      echo "Reproducer: $r"
      echo "  rerun: $root/$build/fuzz/fuzz_$target $r"
    done
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found a fault; the work directory $work is kept."
  exit 1
fi
rm -rf "$work"
echo "Fuzzing found nothing."
