#!/bin/sh
# Builds the benchmarks (Release) and runs them:
#  1. start-up to the main window shown, against a bare Qt window of the same
#     size and style, alternating the two (and a bare window with one label,
#     to show the share of the font system's first use);
#  2. peak resident memory of the same runs;
#  3. "CALCOLA" end to end and the factor lookup, with Google Benchmark.
# Runs on the offscreen platform, so no display is needed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${PAIRS:-15}
"$root/scripts/install-deps.sh" --bench
build="$root/build-bench"
(cd "$root" && cmake --preset bench >/dev/null)
(cd "$root" && cmake --build --preset bench -j"$(nproc)" --target reference_database bench_startup_brisola \
    bench_startup_bare bench_startup_bare_text bench_startup_compare bench_calc bench_pratica)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/data.sqlite" "$work/"
cp "$root/resources/images/app_icon.png" "$work/"
cd "$work"
export QT_QPA_PLATFORM=offscreen
echo "== start-up and memory: A = Brisola, B = bare window =="
"$build/bench/bench_startup_compare" "$pairs" "$build/bench/bench_startup_brisola" \
    "$build/bench/bench_startup_bare" 2>/dev/null
echo "== start-up and memory: A = bare window with one label, B = bare window =="
"$build/bench/bench_startup_compare" "$pairs" "$build/bench/bench_startup_bare_text" \
    "$build/bench/bench_startup_bare" 2>/dev/null
echo "== calculation =="
BRISOLA_BENCH_DB="$work/data.sqlite" "$build/bench/bench_calc" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
echo "== job of 200 entries =="
"$build/bench/bench_pratica" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
