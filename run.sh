#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game in a window.
# Arguments after -- go to the game, e.g. ./run.sh -- --scene Practice --stadium beach
#   ./run.sh --web [--host 0.0.0.0] [--port N]   builds the web version and serves it
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  ./scripts/build-web.sh
  exec python3 scripts/serve-web.py "$@" build-web
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target topcorner assets
[ "${1:-}" = "--" ] && shift
exec ./build/topcorner "$@"
