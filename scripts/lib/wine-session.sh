# Starts the display and Wine services that tests and the program need; sourced by scripts/test and
# scripts/run. `wine_session_start` leaves DISPLAY set to a private Xvfb (or the user's display when
# KEEP_DISPLAY=1), a persistent wineserver and a booted prefix; everything stops when the script exits.

XVFB_PID=
wine_session_stop() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" >/dev/null 2>&1 || true
    XVFB_PID=
}

start_xvfb() {
    local fifo; fifo=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$fifo" ] && break
        sleep 0.05
    done
    [ -s "$fifo" ] || die "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fifo")"
    rm -f "$fifo"
}

# Wine ends its desktop process (explorer.exe /desktop) about 1.5 s after its last user ends, and the next program
# that draws starts a new one that inherits that program's output handles and outlives it. The keeper stays a user
# of the desktop until the session ends (tests/support/DesktopKeeper.cpp), so one desktop, with null handles, serves
# every program of the session. It says "ready" once that desktop has outlived Wine's closing delay.
start_desktop_keeper() {
    local keeper=$BUILD_DIR/x86_64/tests/support/DesktopKeeper.exe said=$WINEPREFIX/desktop-keeper.out attempt pid i
    [ -f "$keeper" ] || die "the desktop keeper $keeper is not built"
    for attempt in 1 2 3; do
        wine "$keeper" </dev/null >"$said" 2>/dev/null &
        pid=$!
        for i in $(seq 300); do
            grep -qs '^ready' "$said" && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
    die "Wine's desktop did not stay up"
}

wine_session_start() {
    trap wine_session_stop EXIT
    if [ "${KEEP_DISPLAY:-0}" != 1 ] || [ -z "${DISPLAY:-}" ]; then
        start_xvfb
    fi
    mkdir -p "$WINEPREFIX"
    # Xlib keeps its resource database only once it holds a resource: with none (a bare Xvfb), Wine's X11
    # driver has it read ~/.Xdefaults and ~/.Xdefaults-<host> again whenever a font is selected, which added about
    # 0.2 ms to a 170-key light frame. One resource that nothing reads keeps it.
    if [ -z "${XENVIRONMENT:-}" ]; then
        echo "kestro.session: 1" >"$WINEPREFIX/x-resources"
        export XENVIRONMENT=$WINEPREFIX/x-resources
    fi
    # Wine's background services must not inherit our pipes, or ctest never sees its tests end.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1 || die "booting the Wine prefix failed"
    start_desktop_keeper
    # Our windows are not handed to a window manager (there is none under Xvfb): without this, every hide
    # or destroy of a shown window waits about two seconds for one.
    if ! grep -qs '"Managed"="N"' "$WINEPREFIX/user.reg"; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    fi
    # The program's faces (MiSans, shipped beside it on a user's machine, not here) draw with the CJK font the
    # set-up installs: Wine has no fallback of its own for characters its substitute face lacks, so Chinese
    # texts would show as boxes.
    local face
    for face in "MiSans" "MiSans Light" "MiSans Semibold"; do
        if ! grep -qs "\"$face\"=\"WenQuanYi Micro Hei\"" "$WINEPREFIX/user.reg"; then
            wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f \
                </dev/null >/dev/null 2>&1
        fi
    done
}
