# Shared settings of the scripts. Sourced, not run.
# BUILD_DIR: where the build trees, the program folders and the Wine prefix live.
# DEPS_DIR:  where the C++ dependencies are built (cached by version; may be shared by several build folders).
# KESTRO_TEST_ARCH: x86_64 forces the tests and the run command onto the 64-bit build of Kestro on any machine;
#                   unset, it is chosen by whether this machine can execute 32-bit code.

REPO_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$REPO_DIR/build}
DEPS_DIR=${DEPS_DIR:-$REPO_DIR/build/deps}
# The C++ dependencies are built for each toolchain.
ARCHES="i686 x86_64"

# The compiler cache keys on paths relative to the checkout's parent, so checkouts side by side share it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$REPO_DIR")} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

export WINEPREFIX=${WINEPREFIX:-$BUILD_DIR/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

log() { printf '[%s] %s\n' "$(basename "$0")" "$*"; }
die() { printf '[%s] error: %s\n' "$(basename "$0")" "$*" >&2; exit 1; }

# Wine's own loaders. The `wine` command prefers the 32-bit loader whenever it is installed, which the
# kernel refuses on machines that cannot execute 32-bit code; the 64-bit loader runs 64-bit programs anywhere.
wine32_loader() { local f; for f in /usr/lib/wine/wine /usr/lib/i386-linux-gnu/wine/wine; do [ -x "$f" ] && { echo "$f"; return; }; done; }
wine64_loader() {
    local f
    for f in /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64 /usr/lib64/wine/wine64; do
        [ -x "$f" ] && { echo "$f"; return; }
    done
    command -v wine64 || echo wine
}

# Sets KESTRO_TEST_ARCH (i686 or x86_64), KESTRO_TREE (the build tree whose Kestro is tested and run),
# KESTRO_DIST (its program folder) and KESTRO_WINE (the Wine loader for everything the scripts start).
choose_kestro_arch() {
    local loader32; loader32=$(wine32_loader)
    if [ "${KESTRO_TEST_ARCH:-}" = x86_64 ]; then
        KESTRO_ARCH_REASON="KESTRO_TEST_ARCH=x86_64 is set"
    elif [ -n "$loader32" ] && "$loader32" --version >/dev/null 2>&1; then
        KESTRO_TEST_ARCH=i686
    else
        KESTRO_TEST_ARCH=x86_64
        KESTRO_ARCH_REASON="this machine cannot execute 32-bit code"
    fi
    if [ "$KESTRO_TEST_ARCH" = i686 ]; then
        KESTRO_TREE=i686 KESTRO_DIST=$BUILD_DIR/dist KESTRO_WINE=wine
    else
        KESTRO_TEST_ARCH=x86_64 KESTRO_TREE=kestro64 KESTRO_DIST=$BUILD_DIR/dist64 KESTRO_WINE=$(wine64_loader)
        # Programs that Wine starts on our behalf use the same loader.
        export WINELOADER=$KESTRO_WINE
    fi
    export KESTRO_TEST_ARCH KESTRO_TREE KESTRO_DIST KESTRO_WINE
}

# One line that says which Kestro the tests and the run command use.
say_kestro_arch() {
    if [ "$KESTRO_TEST_ARCH" = i686 ]; then
        log "architecture: i686 (32-bit Kestro, as shipped; Pyrelt and the simulator 64-bit)"
    else
        log "architecture: x86_64 (64-bit build of Kestro in $KESTRO_TREE, because $KESTRO_ARCH_REASON)"
    fi
}

# Runs a Windows program with the chosen loader.
wine() { command "${KESTRO_WINE:-wine}" "$@"; }
