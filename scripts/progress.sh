# Progress lines for the long steps of scripts/setup, scripts/run and scripts/test.
# Source it after defining log(), which prints one line with the script's prefix.

# quietly LABEL LOGFILE COMMAND...
# Runs COMMAND with its output in LOGFILE. Prints a line when it starts and when it ends,
# and every few seconds in between the step ninja last reported (or the time so far), so
# that a long step is never silent. Returns the command's status.
quietly() {
    local label=$1 logfile=$2
    shift 2
    local start=$SECONDS
    log "$label: started"
    local status
    { if "$@" 2>&1; then status=0; else status=$?; fi; echo "$status" >"$logfile.status"; } |
        _progress_filter "$label" "$start" >"$logfile"
    status=$(cat "$logfile.status" 2>/dev/null || echo 1)
    rm -f "$logfile.status"
    if [ "$status" = 0 ]; then
        log "$label: done in $((SECONDS - start)) s"
    else
        log "$label: failed after $((SECONDS - start)) s (the whole output is in $logfile)"
    fi
    return "$status"
}

# Copies its input to its output; every 5 seconds (or when a read has waited that long)
# prints LABEL's progress on standard error.
_progress_filter() {
    local label=$1 start=$2 last=$SECONDS line pending="" step="" rc
    while :; do
        if IFS= read -r -t 5 line; then
            line=$pending$line
            pending=""
            printf '%s\n' "$line"
            if [[ $line =~ ^\[([0-9]+/[0-9]+)\] ]]; then step=${BASH_REMATCH[1]}; fi
        else
            rc=$?
            if [ "$rc" -le 128 ]; then
                [ -z "$pending$line" ] || printf '%s' "$pending$line"
                break
            fi
            pending+=$line  # a timed-out read keeps what it had of the line
        fi
        if [ $((SECONDS - last)) -ge 5 ]; then
            last=$SECONDS
            log "$label: ${step:+step $step, }$((SECONDS - start)) s so far"
        fi
    done
}

# wait_reporting LABEL PID...
# Waits for the processes (children of this shell), printing LABEL and the time so far
# every 10 seconds until the last has ended. Their statuses are left for `wait PID`.
wait_reporting() {
    local label=$1 start=$SECONDS last=$SECONDS pid running
    shift
    while :; do
        running=0
        for pid in "$@"; do
            if kill -0 "$pid" 2>/dev/null; then running=1; fi
        done
        [ "$running" = 1 ] || break
        sleep 1
        if [ $((SECONDS - last)) -ge 10 ]; then
            last=$SECONDS
            log "$label: $((SECONDS - start)) s so far"
        fi
    done
}
