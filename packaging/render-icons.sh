#!/bin/sh
# Renders the application icon (resources/src/app_icon.svg) into the hicolor
# sizes that the install rules put in the icon theme. Needs librsvg2-bin
# (rsvg-convert). The PNGs are committed, so building never needs the tool; run
# this only after editing the drawing.  Usage: sh packaging/render-icons.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src="$here/../resources/src/app_icon.svg"
id="it.brisola.Brisola"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$here/icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" -o "$here/icons/${size}x${size}/$id.png" "$src"
done
