#!/bin/sh
# Renders the vector drawings of src/ into the bitmaps of images/ that brisola.qrc embeds.
#
# Needs the Debian packages librsvg2-bin (rsvg-convert), imagemagick (convert) and
# fonts-dejavu-core (the DejaVu Sans letters of the drawings):
#     apt-get install librsvg2-bin imagemagick fonts-dejavu-core
#
# The rendered files are committed, so building the program never needs these tools;
# run this script only after editing a drawing.  Usage: sh resources/render.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
src="$here/src"
out="$here/images"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Every picture shown on screen also gets NAME@2x.EXT at twice the pixel size, the
# variant Qt picks (and the windows load) on screens scaled beyond 100 %.

# png NAME WIDTH HEIGHT: src/NAME.svg -> images/NAME.png and NAME@2x.png, transparency kept
png() {
    rsvg-convert -w "$2" -h "$3" -o "$out/$1.png" "$src/$1.svg"
    rsvg-convert -w $(($2 * 2)) -h $(($3 * 2)) -o "$out/$1@2x.png" "$src/$1.svg"
}

# flat NAME WIDTH HEIGHT EXT: render, flatten on white, convert to GIF or JPEG (and @2x)
flat() {
    flat_one "$1" "$2" "$3" "$4" "$1"
    flat_one "$1" $(($2 * 2)) $(($3 * 2)) "$4" "$1@2x"
}

flat_one() {
    rsvg-convert -w "$2" -h "$3" -o "$tmp/flat.png" "$src/$1.svg"
    case "$4" in
        gif) convert "$tmp/flat.png" -background white -alpha remove -alpha off \
                 -dither None -colors 64 "$out/$5.gif" ;;
        jpg) convert "$tmp/flat.png" -background white -alpha remove -alpha off \
                 -strip -sampling-factor 1x1 -quality 90 "$out/$5.jpg" ;;
    esac
}

# Pictures are drawn at about twice the size at which the windows show them.
png  "zepa"                    300 200
flat "angolo schermatura"      300 300 gif
flat "aggetto orizzontale"     400 400 jpg
flat "aggettoverticale"        500 400 jpg
flat "ostruzione angolo"       500 500 jpg
# parallela.png is shown unscaled, so it is rendered at its display size.
png  "parallela"               280 320
png  "inclinata"               560 640
flat "orrizontale scelta"      560 640 jpg

# Button icons
for name in Help Calculator Broom salva esci; do
    png "$name" 64 64
done

# Application icon (not shown by the windows from the resources, so no @2x): a 256 px PNG and a Windows icon with 16 to 64 px bitmaps plus the 256 px PNG
rsvg-convert -w 256 -h 256 -o "$out/app_icon.png" "$src/app_icon.svg"
for size in 16 24 32 48 64; do
    rsvg-convert -w "$size" -h "$size" -o "$tmp/icon-$size.png" "$src/app_icon.svg"
done
convert "$tmp/icon-16.png" "$tmp/icon-24.png" "$tmp/icon-32.png" "$tmp/icon-48.png" \
        "$tmp/icon-64.png" "$out/app_icon.png" "$out/app_icon.ico"
