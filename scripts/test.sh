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
(cd "$root" && cmake --preset plain)
(cd "$root" && cmake --build --preset plain -j"$jobs")
(cd "$root" && ctest --preset plain -j"$jobs")

echo "== sanitizer build (address, undefined) =="
(cd "$root" && cmake --preset sanitize)
(cd "$root" && cmake --build --preset sanitize -j"$jobs")
(cd "$root" && ctest --preset sanitize -j"$jobs")
