#!/bin/sh
# Builds Brisola, installs it with its install rules into build-release/stage/
# and starts the installed program there, as a desktop menu would: from a
# folder without data.sqlite, so it finds the installed reference file
# (stage/share/brisola/data.sqlite) through the application data folders.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-release"
stage="$build/stage"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build "$build" -j"$(nproc)" \
    --target brisola brisola-checkdb reference_database brisola_packaging_files
rm -rf "$stage"
cmake --install "$build" --prefix "$stage"
cd "$stage"
XDG_DATA_DIRS="$stage/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    exec "$stage/bin/brisola" "$@"
