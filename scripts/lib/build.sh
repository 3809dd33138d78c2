#!/usr/bin/env bash
# Configures (once) and builds both trees: $BUILD_DIR/i686 (Kestro and its libraries) and
# $BUILD_DIR/x86_64 (Pyrelt). Both assemble the program folder $BUILD_DIR/dist.
set -euo pipefail
source "$(dirname "$0")/common.sh"

for arch in $ARCHES; do
    tree=$BUILD_DIR/$arch
    if [ ! -f "$tree/build.ninja" ]; then
        cmake -S "$REPO_DIR" -B "$tree" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$REPO_DIR/cmake/toolchains/$arch-w64-mingw32.cmake" \
            -DKESTRO_DEPS_PREFIX="$DEPS_DIR/$arch" -DKESTRO_DIST_DIR="$BUILD_DIR/dist" >/dev/null \
            || die "configuring the $arch tree failed"
    fi
    cmake --build "$tree" -- --quiet || die "building the $arch tree failed"
done

# One ctest run covers both trees.
printf 'subdirs("i686" "x86_64")\n' > "$BUILD_DIR/CTestTestfile.cmake"
