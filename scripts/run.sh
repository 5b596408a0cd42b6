#!/bin/sh
# Builds Brisola (preset "release"), installs it with its install rules into
# build-release/stage/ and starts the installed program there, as a desktop
# menu would: from a folder without data.sqlite, so it finds the installed
# reference file (stage/share/brisola/data.sqlite) through the application data
# folders.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
stage="$root/build-release/stage"
(cd "$root" && cmake --preset release)
(cd "$root" && cmake --build --preset release -j"$(nproc)" --target brisola brisola-checkdb \
    brisola-importa brisola-pratica reference_database brisola_packaging_files)
rm -rf "$stage"
cmake --install "$root/build-release" --prefix "$stage"
cd "$stage"
XDG_DATA_DIRS="$stage/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    exec "$stage/bin/brisola" "$@"
