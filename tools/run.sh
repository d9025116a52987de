#!/usr/bin/env bash
# One command on a fresh Debian 12 machine: installs what KESTOVA needs, builds it,
# prepares the program folder run/ and starts KESTOVA from there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kestova gen_hamlog kestova_peer_helper
# The program folder: the executable with its data folder KESTOVA_DATA below it, and
# beside it the helper through which KESTOVA reaches Turbo HAMLOG and Dralo under Wine.
mkdir -p run
cp build/app/kestova run/kestova
cp build/tools/kestova_peer.exe run/kestova_peer.exe
# A demo Turbo HAMLOG folder made by our generator (a year of portable operation, with
# the park award file park_award.mcsv beside its road stations), and on the first run a
# settings file that points KESTOVA at both. An existing KESTOVA.ini is left alone.
# The demo year is last year, and the first period covers it up to today.
year=$(( $(date +%Y) - 1 ))
mkdir -p run/DemoHamlog run/KESTOVA_DATA
[ -f run/DemoHamlog/HAMLOG.hdb ] && [ -f run/DemoHamlog/park_award.mcsv ] ||
  build/tools/gen_hamlog --year "$year" run/DemoHamlog
if [ ! -f run/KESTOVA_DATA/KESTOVA.ini ]; then
  printf '[Other]\r\nhamlog_dir=%s\r\ncsvFile_PK=%s\r\n[Date]\r\nDate1=%s\r\nDate2=%s\r\n' \
    "$(pwd)/run/DemoHamlog" "$(pwd)/run/DemoHamlog/park_award.mcsv" "$(date +%s)" "$(date -d "$year-01-01" +%s)" \
    > run/KESTOVA_DATA/KESTOVA.ini
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting KESTOVA under xvfb-run (a virtual X server; nothing is shown on screen)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ./run/kestova
fi
exec ./run/kestova
