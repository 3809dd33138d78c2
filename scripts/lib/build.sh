#!/usr/bin/env bash
# Configures (once) and builds the three trees:
#   $BUILD_DIR/i686      Kestro and its libraries, 32-bit as shipped      -> program folder $BUILD_DIR/dist
#   $BUILD_DIR/x86_64    Pyrelt and its copies, 64-bit                     -> $BUILD_DIR/dist
#   $BUILD_DIR/kestro64  the same Kestro sources built 64-bit             -> $BUILD_DIR/dist64
# The 64-bit Kestro is built on every machine, so code that works in one bitness only fails the build at once;
# its tests run where this machine cannot execute 32-bit code (or when KESTRO_TEST_ARCH=x86_64).
# KESTRO_BUILD_JOBS limits the compile jobs (for several checkouts building on one machine at once).
set -euo pipefail
source "$(dirname "$0")/common.sh"
choose_kestro_arch

build_tree() {   # tree toolchain-arch programs dist-folder
    local tree=$BUILD_DIR/$1 arch=$2 programs=$3 dist=$4
    if [ ! -f "$tree/build.ninja" ]; then
        cmake -S "$REPO_DIR" -B "$tree" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$REPO_DIR/cmake/toolchains/$arch-w64-mingw32.cmake" \
            -DKESTRO_PROGRAM="$programs" \
            -DKESTRO_DEPS_PREFIX="$DEPS_DIR/$arch" -DKESTRO_DIST_DIR="$dist" >/dev/null \
            || die "configuring the $1 tree failed"
    fi
    cmake --build "$tree" ${KESTRO_BUILD_JOBS:+--parallel "$KESTRO_BUILD_JOBS"} -- --quiet \
        || die "building the $1 tree failed"
}

build_tree i686 i686 kestro "$BUILD_DIR/dist"
build_tree x86_64 x86_64 pyrelt "$BUILD_DIR/dist"
build_tree kestro64 x86_64 kestro "$BUILD_DIR/dist64"

# The 64-bit program folder is laid out as the shipped one: Pyrelt and its per-model copies beside Kestro.
cp -u "$BUILD_DIR/dist/Pyrelt.exe" "$BUILD_DIR/dist64/"
cp -u "$BUILD_DIR/dist/DefaultData/"*.exe "$BUILD_DIR/dist64/DefaultData/"

# One ctest run covers Pyrelt's tree and the Kestro tree this machine runs.
printf 'subdirs("%s" "x86_64")\n' "$KESTRO_TREE" > "$BUILD_DIR/CTestTestfile.cmake"
