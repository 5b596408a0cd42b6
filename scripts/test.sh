#!/bin/sh
# Builds Brisola with warnings as errors and runs every test through CTest:
# first a plain build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Installs missing Debian packages first.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

echo "== formatting (clang-format) =="
(cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

echo "== plain build =="
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISOLA_WERROR=ON
cmake --build "$root/build-test" -j"$jobs"
(cd "$root/build-test" && ctest --output-on-failure -j"$jobs")

echo "== sanitizer build (address, undefined) =="
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISOLA_WERROR=ON \
    -DBRISOLA_SANITIZE=ON
cmake --build "$root/build-sanitize" -j"$jobs"
(cd "$root/build-sanitize" && \
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs")
