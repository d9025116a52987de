#!/usr/bin/env bash
# CI: installs the dependencies, builds KESTOVA and runs every test; then, each in a
# tree of its own that builds nothing but what it runs:
#   - the logic tests (every test program outside the window, browser and Wine tests)
#     under AddressSanitizer + UndefinedBehaviorSanitizer (build type Sanitize),
#   - the logic tests once more in the standard library's debug mode (DebugChecks),
#   - every fuzz target (clang, libFuzzer) for FUZZ_SECONDS (default 20) on its corpus.
# Each step prints its time; the whole run must stay within CI's 90 minutes on 2 cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
jobs=$(nproc)
step() { echo "== $1 ($(date -u +%H:%M:%S), ${SECONDS}s so far)"; }

step "normal build and every test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

for type in Sanitize DebugChecks; do
  tree=build-$(echo "$type" | tr '[:upper:]' '[:lower:]')
  step "logic tests, build type $type"
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DKESTOVA_WINDOW_TESTS=OFF
  cmake --build "$tree" --target logic_tests
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$tree" --output-on-failure -j "$jobs"
done

step "fuzz targets, ${FUZZ_SECONDS:-20} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOVA_FUZZ=ON \
  -DKESTOVA_WINDOW_TESTS=OFF
cmake --build build-fuzz --target fuzz_targets
bash tools/fuzz.sh build-fuzz "${FUZZ_SECONDS:-20}" "$((jobs < 4 ? jobs : 4))"
step "done"
