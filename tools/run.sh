#!/usr/bin/env bash
# One command on a fresh Debian 12 machine: installs what KESTOVA needs, builds it,
# prepares a program folder and starts KESTOVA from there.
#   run.sh                      the demo: program folder run/ with a demo Turbo HAMLOG folder
#   run.sh --no-demo [FOLDER]   one's own log: program folder FOLDER (default run-own/),
#                               nothing chosen yet
# KESTOVA_BUILD names the build tree (default build/), of one configuration or of several
# (then its RelWithDebInfo, else its first configuration, is built and taken). While KESTOVA runs from the folder,
# the command puts the new program in place beside it and the start brings the running
# window to the front, as every second start from one folder does.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=run
demo=--demo
if [ "${1:-}" = --no-demo ]; then
  folder=${2:-run-own}
  demo=
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--no-demo [FOLDER]]" >&2
  exit 2
fi
bash tools/install-deps.sh
build=${KESTOVA_BUILD:-build}
# A tree that exists keeps its generator and build type. A tree of several configurations
# (Ninja Multi-Config, Visual Studio, Xcode) builds its RelWithDebInfo when it has one, else
# its first, and the program is taken from that configuration's folder.
config=
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build"
  types=$(sed -n 's/^CMAKE_CONFIGURATION_TYPES:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ -n "$types" ]; then
    case ";$types;" in
      *";RelWithDebInfo;"*) config=RelWithDebInfo ;;
      *) config=${types%%;*} ;;
    esac
    echo "$build builds several configurations: building and taking $config."
  fi
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" ${config:+--config "$config"} --target kestova gen_hamlog kestova_peer_helper
KESTOVA_CONFIG=$config bash tools/program-folder.sh "$build" "$folder" $demo
folder=$(cd "$folder" && pwd)
start=("$folder/kestova")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting KESTOVA under xvfb-run (a virtual X server; nothing is shown on screen)."
  start=(xvfb-run -a -s "-screen 0 1600x1000x24" "${start[@]}")
fi
status=0
"${start[@]}" || status=$?
if [ $status -eq 1 ]; then
  echo "KESTOVA already runs from $folder: its window was brought to the front" \
    "(the new program takes over at its next start)."
  exit 0
fi
exit $status
