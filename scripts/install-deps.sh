#!/bin/sh
# Installs, with apt-get, the Debian packages that building, running and
# testing Brisola need and that are not installed yet: make for a plain
# "cmake -S . -B build && cmake --build build", git for the formatting check
# (git ls-files). Needs root (or sudo).
set -eu

packages="cmake ninja-build make g++ pkg-config git
qt6-base-dev qt6-base-dev-tools libqt6core6 libqt6gui6 libqt6widgets6 libqt6test6
qt6-qpa-plugins qt6-translations-l10n libqt6printsupport6 poppler-utils
libsqlite3-dev libsqlite3-0 tzdata fonts-dejavu-core clang-format
desktop-file-utils appstream"
case "${1:-}" in
    --bench) packages="$packages libbenchmark-dev valgrind xvfb" ;;
    --package) packages="$packages dpkg-dev file lintian" ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get update
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends $missing
