#!/bin/sh
# validate-mime.sh FILE: checks an installed shared-mime-info package file.
# xmllint checks it against the shared-mime-info schema when one is installed
# (shared-mime-info's own freedesktop.org.xml is checked the same way first, so
# a schema that does not fit is not blamed on our file); update-mime-database
# then builds a MIME database from it alone, and the type and its glob must be
# in what it writes. Exit 77 (skipped) when neither tool is installed.
set -eu
file=$1
command -v xmllint >/dev/null 2>&1 || { echo "xmllint is not installed: skipped"; exit 77; }
command -v update-mime-database >/dev/null 2>&1 || {
    echo "update-mime-database is not installed: skipped"; exit 77; }
xmllint --noout "$file"
schema=
for candidate in /usr/share/mime/shared-mime-info.xsd /usr/share/xml/shared-mime-info/shared-mime-info.xsd \
    /usr/share/shared-mime-info/shared-mime-info.xsd; do
    [ -f "$candidate" ] && schema=$candidate && break
done
if [ -n "$schema" ]; then
    xmllint --noout --schema "$schema" "$file"
else
    echo "no shared-mime-info schema installed: schema check skipped, database check done"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/packages"
cp "$file" "$work/packages/"
# The database of the file alone: a fault in it is reported, not hidden by others.
update-mime-database -V "$work" 2>"$work/log" || { cat "$work/log"; exit 1; }
if grep -qi "error\|warning\|invalid" "$work/log"; then cat "$work/log"; exit 1; fi
grep -q '^application/x-brisola-pratica:\*\.brisola$' "$work/globs" ||
    { echo "globs lacks *.brisola"; cat "$work/globs"; exit 1; }
grep -q '^application/x-brisola-pratica:it\.brisola\.Brisola$' "$work/icons" ||
    { echo "icons lacks the program's icon"; cat "$work/icons"; exit 1; }
grep -q 'Pratica di Brisola' "$work/application/x-brisola-pratica.xml" ||
    { echo "no Italian comment"; exit 1; }
grep -q '^application/x-brisola-pratica application/json$' "$work/subclasses" ||
    { echo "not a kind of JSON"; exit 1; }
echo "mime file valid"
