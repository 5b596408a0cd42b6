#!/bin/sh
# validate.sh TOOL ARGS...: runs a validator on an installed file; exit 77
# (reported by CTest as skipped) when the validator is not installed.
command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed: skipped"; exit 77; }
exec "$@"
