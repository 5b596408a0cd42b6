#!/bin/sh
# Builds Brisola and starts it in a working folder (run/) that holds the
# development reference database data.sqlite and the window icon app_icon.png.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release)
(cd "$root" && cmake --build --preset release -j"$(nproc)" --target brisola brisola-checkdb \
    reference_database)
mkdir -p "$root/run"
cp "$root/build-release/data.sqlite" "$root/run/data.sqlite"
cp "$root/resources/images/app_icon.png" "$root/run/app_icon.png"
cd "$root/run"
exec "$root/build-release/brisola" "$@"
