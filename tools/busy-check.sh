#!/usr/bin/env bash
# Runs the test suite of a built tree on a busy machine: one busy loop per core (or as many
# as given) runs beside ctest for the whole run, as when the developer's machine is doing
# other work. Not run by CI; run it before changing a wait, a limit or a suite's timeout.
#   busy-check.sh [BUILD] [LOOPS] [ctest arguments ...]
# BUILD defaults to build/, LOOPS to the number of cores. The verdict is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
loops=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
[ -f "$build/CTestTestfile.cmake" ] || { echo "No test tree in $build: build it first." >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1

busy=()
stop() { ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null; wait 2>/dev/null || true; }
trap stop EXIT INT TERM
for _ in $(seq "$loops"); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "== $loops busy loops beside ctest -j $(nproc) on $(nproc) cores ($(date -u +%H:%M:%S))"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
echo "== load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== busy-machine check: $([ $status -eq 0 ] && echo passed || echo "FAILED (ctest exit $status)") after ${SECONDS}s"
exit $status
