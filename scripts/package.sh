#!/bin/sh
# Builds the Debian package build-package/brisola_<version>-1_<arch>.deb with
# CPack (Release, Debian's hardening flags, stripped binaries) and checks it
# with lintian.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --package
build="$root/build-package"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/brisola_*.deb)
echo "== lintian $deb =="
lintian --info "$deb"
