# Shared settings of the scripts. Sourced, not run.
# BUILD_DIR: where both build trees, the program folder and the Wine prefix live.
# DEPS_DIR:  where the C++ dependencies are built (cached by version; may be shared by several build folders).

REPO_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$REPO_DIR/build}
DEPS_DIR=${DEPS_DIR:-$REPO_DIR/build/deps}
ARCHES="i686 x86_64"

export WINEPREFIX=${WINEPREFIX:-$BUILD_DIR/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

log() { printf '[%s] %s\n' "$(basename "$0")" "$*"; }
die() { printf '[%s] error: %s\n' "$(basename "$0")" "$*" >&2; exit 1; }
