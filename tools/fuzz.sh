#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz tree, each for a fixed time on its seed corpus.
#   tools/fuzz.sh BUILD_DIR SECONDS [JOBS [TARGET...]]
# JOBS targets run at once (default 2); without TARGETs every target runs. With
# FUZZ_RUNS=N in the environment a target also stops after N executions. New inputs
# go to a scratch corpus, never into the repository's; a crash, leak or time-out leaves
# its input in BUILD_DIR/fuzz-artifacts/ and fails the run. The last lines of each
# target's log give its executions and time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
jobs=${3:-2}
shift $(($# < 3 ? $# : 3))
targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
work="$build/fuzz-work"
artifacts="$build/fuzz-artifacts"
mkdir -p "$work" "$artifacts"

run_one() {
  local target=$1
  local exe="$build/tests/fuzz/$target"
  mkdir -p "$work/$target"
  local runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  if "$exe" "${runs[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts/$target-" "$work/$target" "tests/fuzz/corpus/$target" \
       >"$work/$target.log" 2>&1; then
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') executions," \
         "$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$work/$target.log" | awk '{print $5}') s, no fault"
  else
    echo "$target: FAILED (log: $work/$target.log)"
    grep -E 'ERROR|SUMMARY|check failed|runtime error|Test unit written' "$work/$target.log" | head -20
    return 1
  fi
}
export -f run_one
export build seconds work artifacts
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' | tee "$work/summary.txt" || status=$?
passed=$(grep -c ', no fault$' "$work/summary.txt" || true)
echo "fuzz: $passed passed, $((${#targets[@]} - passed)) failed"
exit $status
