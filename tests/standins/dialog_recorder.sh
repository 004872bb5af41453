#!/bin/sh
# Stands in for zenity, kdialog and xmessage (tests link it under those names): appends
# its name and arguments to $ZVN_TEST_DIALOG_LOG, each followed by NUL, then a 036 byte,
# and exits with $ZVN_TEST_DIALOG_STATUS (0 when unset). Uses no program from PATH.
if [ -n "$ZVN_TEST_DIALOG_LOG" ]; then
    printf '%s\0' "${0##*/}" "$@" >>"$ZVN_TEST_DIALOG_LOG"
    printf '\036' >>"$ZVN_TEST_DIALOG_LOG"
fi
exit "${ZVN_TEST_DIALOG_STATUS:-0}"
