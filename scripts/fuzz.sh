#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) and runs each on its
# seed corpus for SECONDS (default 30). Any crash, leak, timeout or sanitizer
# report fails the run; the input that did it is kept under build-fuzz/crashes/.
#
#   scripts/fuzz.sh [seconds] [target ...]     targets: the names in tests/fuzz/CMakeLists.txt
#
# Environment: TC_FUZZ_JOBS targets at once (default 1), TC_FUZZ_BUILD the build
# folder (default build-fuzz), TC_FUZZ_RUNS a fixed number of inputs per target
# from a fixed seed (CI: how far the search goes does not hang on the machine's
# speed; SECONDS then only bounds a hang). New inputs the fuzzer finds go to the build
# folder's corpus, never into tests/fuzz/corpus (seeds are our own files only).
# A new target is one tc_fuzz line in tests/fuzz/CMakeLists.txt, its .cpp and
# tests/fuzz/corpus/<name>/; this script finds it by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
build="${TC_FUZZ_BUILD:-build-fuzz}"
jobs="${TC_FUZZ_JOBS:-1}"
runs="${TC_FUZZ_RUNS:-}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTC_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

mkdir -p "$build/crashes" "$build/logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run() {
  local name="$1" seeds="tests/fuzz/corpus/$1" work="$build/corpus/$1" log="$build/logs/$1.log"
  [ -d "$seeds" ] || { echo "$name: no seed corpus in $seeds" >&2; return 1; }
  mkdir -p "$work"
  # -timeout: one input taking this long is a hang; -rss_limit_mb: a bomb, not a big file.
  local fixed=()
  [ -n "$runs" ] && fixed=(-runs="$runs" -seed=1)
  if "$build/fuzz/fuzz_$name" "$work" "$seeds" -max_total_time="$seconds" "${fixed[@]}" -timeout=10 -rss_limit_mb=2048 \
    -max_len=262144 -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" >"$log" 2>&1; then
    local execs cov
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    echo "$name: ok, $execs runs, coverage $cov edges"
  else
    echo "$name: FAILED (log $log, input under $build/crashes/)"
    grep -m 5 -E 'ERROR|SUMMARY|runtime error' "$log" || tail -20 "$log"
    return 1
  fi
}

export -f run
export build seconds runs
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run "$@"' _ {}
