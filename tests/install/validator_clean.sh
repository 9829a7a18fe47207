#!/bin/sh
# Runs a validator; passes only when it succeeds and reports no error, warning or note
# (its all-clear and pedantic hints aside).
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
[ $status -eq 0 ] || exit 1
remaining=$(printf '%s\n' "$out" | grep -v -e '^$' -e 'Validation was successful' -e '^P: ' || true)
[ -z "$remaining" ]
