#!/usr/bin/env bash
# Builds the game for the web into build-web/ (index.html, topcorner.js,
# topcorner.wasm, topcorner.data) with Debian's emscripten.
#
# SDL2, SDL2_mixer, Bullet and SQLite are built from Debian's source packages of
# the versions the native build links, once, into a cache outside the build tree
# ($TC_WEB_CACHE, default ~/.cache/topcorner-web/<library>-<version>); a second run
# reuses them. The assets are the native build's generated ones (build/assets).
# The native build is left as it is.
#
#   scripts/build-web.sh            # build
#   JOBS=2 scripts/build-web.sh     # at most 2 compile jobs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
cache=${TC_WEB_CACHE:-$HOME/.cache/topcorner-web}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
need=()
# tcl makes SQLite's single-file source from its source tree.
for p in emscripten tcl; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
./scripts/install-deps.sh

# Debian's emscripten runs its JS tools with the first node on the PATH; they
# find their modules (acorn and friends) where Debian's node packages live.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export EM_CACHE_QUIET=1

# Source package and version of the library a native -dev package comes from.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
# "2.26.5+dfsg-1" -> "2.26.5": the cache key and the upstream folder's name.
upstream() { local v=${1#*=}; v=${v%-*}; echo "${v%+*}"; }

sdl=$(source_of libsdl2-dev)
mixer=$(source_of libsdl2-mixer-dev)
bullet=$(source_of libbullet-dev)
sqlite=$(source_of libsqlite3-dev)

# Fetches and unpacks source packages with a private list of Debian's source
# archive, leaving the machine's apt configuration alone.
fetch() {
  local apt="$cache/apt" src="$cache/src"
  mkdir -p "$apt/lists/partial" "$apt/parts" "$src"
  if [ ! -s "$apt/sources.list" ]; then
    # The archive the machine installs its binary packages from.
    local uri
    uri=$(apt-get indextargets --format '$(REPO_URI)' 2>/dev/null | grep -m1 '/debian/$' || true)
    uri=${uri:-http://deb.debian.org/debian/}
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    {
      echo "deb-src $uri $codename main"
      echo "deb-src $uri $codename-updates main"
      echo "deb-src ${uri%/debian/}/debian-security/ $codename-security main"
    } >"$apt/sources.list"
  fi
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o "APT::Sandbox::User=root" -q)
  local missing=()
  for pv in "$@"; do
    ls "$src/${pv%%=*}_$(upstream "$pv")"*.orig.tar.* >/dev/null 2>&1 || missing+=("$pv")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get "${opts[@]}" update >/dev/null
    (cd "$src" && apt-get "${opts[@]}" source --download-only "${missing[@]}" >/dev/null)
  fi
}

# unpack <source=version>: prints the folder of the unpacked upstream tree.
unpack() {
  local pv=$1 name=${1%%=*} tmp
  tmp=$(mktemp -d "$cache/tmp.XXXXXX")
  tar -C "$tmp" -xf "$(ls "$cache/src/${name}_$(upstream "$pv")"*.orig.tar.* | grep -v -- -www | head -1)"
  echo "$tmp/$(ls "$tmp" | head -1)"
}

emflags="-O2"

build_sdl() {
  local out=$1 dir
  dir=$(unpack "$sdl")
  emcmake cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_C_FLAGS="$emflags" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  emmake make -C "$dir/build" -j "$jobs" install >/dev/null
  rm -rf "$(dirname "$dir")"
}

build_mixer() {
  local out=$1 dir
  dir=$(unpack "$mixer")
  # The game hands the mixer decoded sound (Ogg through stb_vorbis, from stb
  # below): no music formats; WAV for Mix_LoadWAV.
  emcmake cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_C_FLAGS="$emflags" -DSDL2_DIR="$cache/SDL2-$(upstream "$sdl")/lib/cmake/SDL2" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON >/dev/null
  emmake make -C "$dir/build" -j "$jobs" install >/dev/null
  rm -rf "$(dirname "$dir")"
}

build_bullet() {
  local out=$1 dir
  dir=$(unpack "$bullet")
  emcmake cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_CXX_FLAGS="$emflags" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON >/dev/null
  emmake make -C "$dir/build" -j "$jobs" BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$out/lib" "$out/include/bullet"
  find "$dir/build/src" -name 'lib*.a' -exec cp {} "$out/lib/" \;
  (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)
  rm -rf "$(dirname "$dir")"
}

build_sqlite() {
  local out=$1 dir
  dir=$(unpack "$sqlite")
  # The single-file source is made by the native tools of the source tree.
  (cd "$dir" && mkdir native && cd native && ../configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  mkdir -p "$out/lib" "$out/include"
  # One thread on the page. WAL works there: connections in one process share
  # its index through SQLite's own per-file node, whatever mmap copies.
  emcc $emflags -c "$dir/native/sqlite3.c" -o "$dir/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$out/lib/libsqlite3.a" "$dir/sqlite3.o"
  cp "$dir/native/sqlite3.h" "$dir/native/sqlite3ext.h" "$out/include/"
  rm -rf "$(dirname "$dir")"
}

# Debian ships stb's implementations compiled in libstb; the web gets the same
# ones from the same headers.
build_stb() {
  local out=$1
  mkdir -p "$out/lib"
  local objs=()
  # stb_vorbis is whole unless told it is a header only.
  for lib in image image_write truetype perlin vorbis; do
    local def
    def=$(echo "STB_${lib}_IMPLEMENTATION" | tr '[:lower:]' '[:upper:]')
    echo "#include \"/usr/include/stb/stb_$lib.h\"" | emcc $emflags -x c -c - -D"$def" -o "$out/stb_$lib.o" -w
    objs+=("$out/stb_$lib.o")
  done
  emar rcs "$out/lib/libstb.a" "${objs[@]}"
  rm -f "${objs[@]}"
}

# cached <folder name> <builder>: runs the builder into the cache unless it
# is there, built by the same builder (a changed recipe builds anew).
cached() {
  local out="$cache/$1" recipe
  recipe=$( (declare -f "$2"; echo "$emflags") | sha1sum | cut -c1-16)
  [ "$(cat "$out/.built" 2>/dev/null)" = "$recipe" ] && return
  echo "building $1 for the web (once; cached in $out)"
  rm -rf "$out"
  mkdir -p "$out"
  "$2" "$out"
  echo "$recipe" >"$out/.built"
}

mkdir -p "$cache"
fetch "$sdl" "$mixer" "$bullet" "$sqlite"
cached "SDL2-$(upstream "$sdl")" build_sdl
cached "SDL2_mixer-$(upstream "$mixer")" build_mixer
cached "bullet-$(upstream "$bullet")" build_bullet
cached "sqlite-$(upstream "$sqlite")" build_sqlite
stb=$(dpkg-query -W -f='${Version}' libstb-dev)
cached "stb-${stb%%+*}" build_stb

# The assets are generated by the native tools.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
native=${NATIVE_BUILD_DIR:-build}
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release ${TC_CMAKE_ARGS:-} >/dev/null
cmake --build "$native" -j "$jobs" --target assets

out=${WEB_BUILD_DIR:-build-web}
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release ${TC_CMAKE_ARGS:-} \
  -DTC_WEB_DEPS="$cache" -DTC_WEB_ASSETS="$root/$native/assets" >/dev/null
cmake --build "$out" -j "$jobs" --target topcorner
echo "web build: $out/index.html"
