#!/bin/sh
# Passes when PROGRAM's NEEDED entries (readelf -d) name REQUIRED and none names FORBIDDEN.
# Usage: needed_libraries.sh PROGRAM REQUIRED FORBIDDEN
needed=$(readelf -d "$1" | grep '(NEEDED)') || { echo "no NEEDED entries read from $1"; exit 1; }
printf '%s\n' "$needed"
printf '%s\n' "$needed" | grep -q -- "$2" || { echo "$1 does not need $2"; exit 1; }
if printf '%s\n' "$needed" | grep -q -- "$3"; then
    echo "$1 needs $3 at start-up"
    exit 1
fi
