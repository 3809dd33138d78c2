# Starts simhid.exe (the simulated HID bus) under Wine with its default devices, a keyboard and a mouse,
# and points programs started afterwards at it. Sourced by scripts/run; stopped when the script exits.
simhid_start() {
    local exe=$1
    export KESTRO_SIM_BUS='\\.\pipe\kestro-simhid-run'
    local out; out=$(mktemp)
    wine "$exe" --pipe "$KESTRO_SIM_BUS" </dev/null >"$out" 2>&1 &
    SIMHID_PID=$!
    local i
    for i in $(seq 200); do
        grep -q 'simhid: serving' "$out" && break
        kill -0 "$SIMHID_PID" 2>/dev/null || { cat "$out"; die "simhid.exe ended early"; }
        sleep 0.05
    done
    grep -q 'simhid: serving' "$out" || die "simhid.exe did not start"
    rm -f "$out"
    log "simulated devices attached: a keyboard and a mouse (simhid.exe ctl --pipe kestro-simhid-run ...)"
    trap 'wine "'"$exe"'" ctl --pipe "$KESTRO_SIM_BUS" quit >/dev/null 2>&1 || true; wine_session_stop' EXIT
}
