#!/bin/sh
# Builds Brisola with warnings as errors and runs every test through CTest:
# first a plain build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; last, a Release build with warnings as errors
# with the default generator (Unix Makefiles) under -j, out of the source
# tree. Installs missing Debian packages first.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

echo "== formatting (clang-format) =="
(cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

echo "== plain build =="
(cd "$root" && cmake --preset plain)
(cd "$root" && cmake --build --preset plain -j"$jobs")
(cd "$root" && ctest --preset plain -j"$jobs")

echo "== sanitizer build (address, undefined) =="
(cd "$root" && cmake --preset sanitize)
(cd "$root" && cmake --build --preset sanitize -j"$jobs")
(cd "$root" && ctest --preset sanitize -j"$jobs")

echo "== release build, out of source, Unix Makefiles, warnings as errors =="
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
cmake -S "$root" -B "$outside" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DBRISOLA_WERROR=ON
cmake --build "$outside" -j"$jobs"
