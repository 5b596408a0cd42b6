#!/bin/sh
# Builds the benchmarks (Release) and runs them:
#  1. start-up to the first painted frame and peak resident memory, the
#     program against the yardstick (the same main form through uic with the
#     same pictures and window icon, no data), alternating the two, on the
#     offscreen platform and on xcb under Xvfb (started with -noreset, as a
#     desktop keeps its server);
#  2. the instructions each executes up to its first frame, with callgrind;
#  3. for information only, the program against a bare window of the same
#     size and style;
#  4. "CALCOLA" end to end and the factor lookup, with Google Benchmark;
#  5. brisola-checkdb and brisola-importa at 1×, 10×, 30× and 100× the provinces,
#     each beside its SQLite floor measured in the same run.
#  6. the job's operations at 10 to 5,000 entries beside their floors.
# Needs the Debian packages of scripts/install-deps.sh --bench (valgrind, xvfb).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${PAIRS:-40}
"$root/scripts/install-deps.sh" --bench
build="$root/build-bench"
(cd "$root" && cmake --preset bench >/dev/null)
(cd "$root" && cmake --build --preset bench -j"$(nproc)" --target reference_database bench_startup_brisola \
    bench_startup_form bench_startup_bare bench_startup_compare bench_calc bench_pratica bench_pratica_scaling \
    bench_tools bench_paper)
bench="$build/bench"
work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$build/data.sqlite" "$work/"
cp "$root/resources/images/app_icon.png" "$work/"
cd "$work"

echo "== offscreen: A = Brisola, B = the form alone =="
QT_QPA_PLATFORM=offscreen "$bench/bench_startup_compare" "$pairs" \
    "$bench/bench_startup_brisola" "$bench/bench_startup_form" 2>/dev/null

Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$work/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
echo "== xcb (Xvfb -noreset): A = Brisola, B = the form alone =="
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb "$bench/bench_startup_compare" "$pairs" \
    "$bench/bench_startup_brisola" "$bench/bench_startup_form" 2>/dev/null

echo "== instructions to the first frame (callgrind, offscreen) =="
"$root/bench/callgrind.sh" "$bench/bench_startup_brisola" "$bench/bench_startup_form" \
    | awk '{ print; n[NR] = $2 } END { printf "ratio A/B: %.3f\n", n[1] / n[2] }'

echo "== for information, offscreen: A = Brisola, B = a bare window =="
QT_QPA_PLATFORM=offscreen "$bench/bench_startup_compare" "$pairs" \
    "$bench/bench_startup_brisola" "$bench/bench_startup_bare" 2>/dev/null

echo "== calculation =="
BRISOLA_BENCH_DB="$work/data.sqlite" "$bench/bench_calc" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
echo "== job of 200 entries =="
"$build/bench/bench_pratica" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== the job at 10, 200, 1,000 and 5,000 entries, beside the floors (load average: $(cut -d' ' -f1-3 /proc/loadavg)) =="
"$bench/bench_pratica_scaling"
echo "== the declaration's PDF against its drawText floor (load average: $(cut -d' ' -f1-3 /proc/loadavg)) =="
"$bench/bench_paper"
echo "== brisola-checkdb and brisola-importa against their SQLite floors (load average: $(cut -d' ' -f1-3 /proc/loadavg)) =="
"$bench/bench_tools" "$work/data.sqlite"
