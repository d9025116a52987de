#!/usr/bin/env bash
# Prepares a KESTOVA program folder from a build tree:
#   program-folder.sh BUILD FOLDER [--demo]
# (KESTOVA_CONFIG names the configuration to take from a build tree of several.)
# The folder gets the executable with its data folder KESTOVA_DATA below it, and beside it
# the helper through which KESTOVA reaches Turbo HAMLOG and Dralo under Wine. A program
# already there is replaced, also while it runs: the new file is written beside it and moved
# over it, so the running program keeps its own; the data folder and what it holds are never
# touched.
# With --demo it also gets a demo Turbo HAMLOG folder DemoHamlog made by our generator (a
# year of portable operation, last year, with the park award file park_award.mcsv beside
# its road stations) and, when it has no settings file yet, a KESTOVA.ini that points the
# Turbo HAMLOG folder and the award file at the demo and sets the period from 1 January of
# the demo year to today. Without --demo nothing is chosen: the first start finds no
# logbook and asks for the Turbo HAMLOG folder. A folder whose path is not UTF-8 (its
# links resolved, as KESTOVA finds its own folder) is refused, with or without --demo: KESTOVA
# would not start there. The script says so and ends with exit code 1, having made nothing.
set -euo pipefail
if [ $# -lt 2 ] || { [ $# -eq 3 ] && [ "$3" != --demo ]; } || [ $# -gt 3 ]; then
  echo "usage: $0 BUILD FOLDER [--demo]" >&2
  exit 2
fi
build=$1
folder=$2
demo=${3:-}
config=${KESTOVA_CONFIG:-}
# Where the build put a program: in the target's folder for a tree of one configuration,
# in a folder named after the configuration for a tree of several.
built() {
  local candidate
  for candidate in "$build/$1" ${config:+"$build/$(dirname "$1")/$config/$(basename "$1")"}; do
    if [ -f "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}
# KESTOVA refuses to start from a folder whose path is not UTF-8 (one unpacked from an
# archive made on Windows keeps its Shift-JIS name), judged on the path's bytes with links
# resolved, as it finds its own folder, and as Qt reads a name: strict UTF-8 (no overlong
# form, no surrogate, nothing above U+10FFFF, which glibc's iconv lets through). Such a
# folder gets nothing; nothing is made before that is known.
case $folder in
  /*) absolute=$folder ;;
  *) absolute=$PWD/$folder ;;
esac
is_utf8() {
  local LC_ALL=C
  local char=$'([\x01-\x7F]|[\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]|[\xE1-\xEC\xEE\xEF][\x80-\xBF][\x80-\xBF]|\xED[\x80-\x9F][\x80-\xBF]|\xF0[\x90-\xBF][\x80-\xBF][\x80-\xBF]|[\xF1-\xF3][\x80-\xBF][\x80-\xBF][\x80-\xBF]|\xF4[\x80-\x8F][\x80-\xBF][\x80-\xBF])'
  [[ $1 =~ ^$char*$ ]]
}
resolved=$(realpath -m -- "$absolute")
if ! is_utf8 "$resolved"; then
  echo "Not prepared: the path of $(printf '%q' "$resolved") is not UTF-8, and KESTOVA does not start" \
    "from such a folder. Rename it to UTF-8 (for a Shift-JIS name: convmv -f cp932 -t utf8 --notest FOLDER)." >&2
  exit 1
fi
# Nothing is made in the folder before the program is known to be there.
if ! program=$(built app/kestova); then
  echo "No KESTOVA program in $build${config:+ (configuration $config)}: build it first" \
    "(cmake --build $build${config:+ --config $config} --target kestova)." >&2
  exit 1
fi
peer=$(built tools/kestova_peer.exe || true)
generator=$(built tools/gen_hamlog || true)
if [ "$demo" = --demo ] && [ -z "$generator" ]; then
  echo "No demo generator gen_hamlog in $build${config:+ (configuration $config)}." >&2
  exit 1
fi
mkdir -p "$folder/KESTOVA_DATA"
# As KESTOVA takes its folder: links resolved.
folder=$(cd "$folder" && pwd -P)
# Copies $1 to $2 through a new file moved over the old one: writing into a running
# executable fails ("Text file busy"), and a half-copied program must never be left in place.
put_program() {
  local new
  new=$(mktemp "$(dirname "$2")/.$(basename "$2").XXXXXX")
  if cp "$1" "$new" && chmod 755 "$new" && mv -f "$new" "$2"; then return 0; fi
  rm -f "$new"
  return 1
}
put_program "$program" "$folder/kestova"
if [ -n "$peer" ]; then
  put_program "$peer" "$folder/kestova_peer.exe"
else
  echo "No kestova_peer.exe in $build/tools (the MinGW-w64 cross compiler is missing):" \
    "Turbo HAMLOG and Dralo will count as not running." >&2
fi
[ "$demo" = --demo ] || exit 0

# The demo year: last year.
year=$(( 10#$(date +%Y) - 1 ))
mkdir -p "$folder/DemoHamlog"
[ -f "$folder/DemoHamlog/HAMLOG.hdb" ] && [ -f "$folder/DemoHamlog/park_award.mcsv" ] ||
  "$generator" --year "$year" "$folder/DemoHamlog"
# The first settings file (none is replaced) is written by our own settings writer, the
# generator's --demo-settings: it names the demo's Turbo HAMLOG folder and award file as
# KESTOVA reads them back, in Shift-JIS with the exact path beside a name that Shift-JIS
# cannot spell, and sets the period from 1 January of the demo year to now. A path that
# the settings file cannot hold at all is refused with the reason.
if ! "$generator" --demo-settings --year "$year" "$folder"; then
  echo "The demo's settings file could not be written for $folder." >&2
  exit 1
fi
