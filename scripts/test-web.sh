#!/usr/bin/env bash
# The browser test: builds the web version (scripts/build-web.sh), serves it on
# a loopback port and plays it in headless Chromium (tests/web/browser_test.mjs).
# Installs Chromium and the test's npm packages when missing. Screenshots go to
# build-web/shots/. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if [ ! -d tests/web/node_modules ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi

./scripts/build-web.sh
out=${WEB_BUILD_DIR:-build-web}

# A free loopback port, served until the test ends.
log=$(mktemp)
python3 scripts/serve-web.py --port 0 "$out" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q "http://" "$log" && break
  sleep 0.1
done
url=$(grep -o 'http://[^ ]*' "$log")
node tests/web/browser_test.mjs "$url" "$out/shots"
