#!/bin/bash
# Stands in for the desktop file pickers (tests link it as zenity and kdialog). Each run
# appends one record to $PICKER_STANDIN_LOG: its name and arguments, each followed by NUL,
# a 036 byte, its environment entries, each followed by NUL, and a 035 byte. Then it waits
# for a line from the FIFO $PICKER_STANDIN_WAIT (when set), writes $PICKER_STANDIN_ERR to
# standard error and $PICKER_STANDIN_OUT to standard output, kills itself with the signal
# $PICKER_STANDIN_SIGNAL (when set) and exits with $PICKER_STANDIN_STATUS (0 when unset).
# A variable with the program's name appended (PICKER_STANDIN_STATUS_kdialog) takes
# precedence for that program. Uses builtins only: nothing is looked up on PATH.
name=${0##*/}
setting() {
    local own="PICKER_STANDIN_${1}_${name}" shared="PICKER_STANDIN_${1}"
    if [ -n "${!own+set}" ]; then printf '%s' "${!own}"; else printf '%s' "${!shared}"; fi
}
if [ -n "$PICKER_STANDIN_LOG" ]; then
    {
        printf '%s\0' "$name" "$@"
        printf '\036'
        while IFS= read -r -d '' entry; do printf '%s\0' "$entry"; done </proc/$$/environ
        printf '\035'
    } >>"$PICKER_STANDIN_LOG"
fi
wait_fifo=$(setting WAIT)
[ -n "$wait_fifo" ] && read -r _ <"$wait_fifo"
setting ERR >&2
setting OUT
signal=$(setting SIGNAL)
[ -n "$signal" ] && kill -s "$signal" $$
status=$(setting STATUS)
exit "${status:-0}"
