#!/bin/sh
# Counts, with callgrind, the instructions each program executes from exec up
# to its first frame (the dynamic loader included; tear-down excluded):
# callgrind writes a dump when bench_first_frame is entered, and only that
# dump is read.
#   callgrind.sh PROGRAM...   (run in a folder holding data.sqlite and app_icon.png)
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for program in "$@"; do
    name=$(basename "$program")
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} valgrind --tool=callgrind \
        --dump-before=bench_first_frame --callgrind-out-file="$out/$name.%p" \
        "$program" >/dev/null 2>"$out/$name.log"
    dump=$(ls "$out/$name".*.1 2>/dev/null | head -n 1)
    if [ -z "$dump" ]; then
        echo "$name: no first frame reached" >&2
        exit 1
    fi
    count=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$dump")
    [ -n "$count" ] || count=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump")
    echo "$name $count"
done
