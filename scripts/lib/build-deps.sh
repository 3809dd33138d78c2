#!/usr/bin/env bash
# Builds jsoncpp, pugixml and GoogleTest from Debian's source packages with each MinGW-w64 toolchain into
# $DEPS_DIR/<arch>. A prefix is rebuilt only when the version stamp of its sources changes.
set -euo pipefail
source "$(dirname "$0")/common.sh"

SRC_DIR=$DEPS_DIR/src
mkdir -p "$SRC_DIR"

source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n1; }
gtest_version() { dpkg-query -W -f='${Version}' googletest; }

# Unpacks a Debian source package once; prints its folder.
fetch_source() {
    local pkg=$1 version=$2 dir
    dir=$SRC_DIR/$pkg-$version
    if [ ! -d "$dir" ]; then
        local tmp; tmp=$(mktemp -d "$SRC_DIR/.fetch.XXXXXX")
        (cd "$tmp" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) || die "apt-get source $pkg=$version failed"
        local unpacked; unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
        mv "$unpacked" "$dir"
        rm -rf "$tmp"
    fi
    echo "$dir"
}

cmake_install() {   # arch source-dir name extra-cmake-args...
    local arch=$1 src=$2 name=$3; shift 3
    local bdir=$DEPS_DIR/build-$arch/$name
    rm -rf "$bdir"; mkdir -p "$(dirname "$bdir")"
    cmake -S "$src" -B "$bdir" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$REPO_DIR/cmake/toolchains/$arch-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS_DIR/$arch" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$bdir.log" 2>&1 || { cat "$bdir.log"; die "configuring $name ($arch) failed"; }
    cmake --build "$bdir" --target install >>"$bdir.log" 2>&1 || { tail -50 "$bdir.log"; die "building $name ($arch) failed"; }
}

jsoncpp_v=$(source_version libjsoncpp)
pugixml_v=$(source_version pugixml)
gtest_v=$(gtest_version)
[ -n "$jsoncpp_v" ] && [ -n "$pugixml_v" ] || die "Debian source indices are missing (run scripts/setup)"
stamp="jsoncpp=$jsoncpp_v pugixml=$pugixml_v googletest=$gtest_v"

for arch in $ARCHES; do
    stamp_file=$DEPS_DIR/$arch/.stamp
    [ -f "$stamp_file" ] && [ "$(cat "$stamp_file")" = "$stamp" ] && continue
    log "building dependencies for $arch ($stamp)"
    rm -rf "${DEPS_DIR:?}/$arch"
    jsoncpp_src=$(fetch_source libjsoncpp "$jsoncpp_v")
    pugixml_src=$(fetch_source pugixml "$pugixml_v")
    cmake_install "$arch" "$jsoncpp_src" jsoncpp -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
        -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF \
        -DJSONCPP_WITH_CMAKE_PACKAGE=ON
    cmake_install "$arch" "$pugixml_src" pugixml -DPUGIXML_BUILD_TESTS=OFF
    cmake_install "$arch" /usr/src/googletest googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    echo "$stamp" > "$stamp_file"
done
