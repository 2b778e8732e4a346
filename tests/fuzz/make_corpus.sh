#!/usr/bin/env bash
# Writes the seed corpora of tests/fuzz/corpus from the bundled example board
# (its logs, configurations, colour file and the database files its import
# gives). Run from anywhere; the seeds are committed, so this is needed only
# when the examples or the input layout of a target change.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
corpus="$root/tests/fuzz/corpus"
examples="$root/examples"
data="$root/tests/end_to_end/golden/example/data"
sep=$'\n~~~\n'

rm -rf "$corpus"
for target in fuzz_log_import fuzz_configuration fuzz_colours_and_exclusions fuzz_displays \
              fuzz_dlsort_callview; do
  mkdir -p "$corpus/$target"
done

# The first call blocks of a log, up to and with its Nth separator line, and
# the rest of it.
head_blocks() { awk -v n="$2" '{print} /^----------/ {if (++seen > n) exit}' ORS='\n' "$1"; }
tail_blocks() { awk -v n="$2" 'go {print} /^----------/ {if (++seen > n) go = 1}' ORS='\n' "$1"; }

# fuzz_log_import: a format byte ("3" or "2"), the log, then optionally the
# part appended later and the exclude.net.
out="$corpus/fuzz_log_import"
{ printf 3; cat "$examples/activity.355"; } > "$out/log355"
{ printf 2; cat "$examples/activity.255"; } > "$out/log255"
grown() { printf '%s' "$1"; head_blocks "$2" "$3"; printf '%s' "$sep"; tail_blocks "$2" "$3"; }
grown 3 "$examples/activity.355" 2 > "$out/log355_grown"
grown 2 "$examples/activity.255" 1 > "$out/log255_grown"
{ printf 3; cat "$examples/activity.355"; printf '%s' "$sep"; printf '%s10\r\n' "$sep"; } > "$out/log355_excluded"

# fuzz_configuration: the configuration file.
out="$corpus/fuzz_configuration"
cp "$examples/tallix.cfg" "$out/tallix_cfg"
cp "$examples/bbs255.cfg" "$out/bbs255_cfg"
head -c 60 "$examples/tallix.cfg" > "$out/short_cfg"

# fuzz_colours_and_exclusions: display.clr, exclude.net, EXCLUDE.FIL, EXCLUDE.SEC.
out="$corpus/fuzz_colours_and_exclusions"
cp "$examples/data/display.clr" "$out/colours"
{ cat "$examples/data/display.clr"; printf '%s10\r\n%s12\r\n3\r\n%s20\r\nSYSOP\r\n' "$sep" "$sep" "$sep"; } \
  > "$out/colours_and_lists"
{ printf '%s%s\r\nABC\r\n%s\r\n' "$sep" "$sep" "$sep"; } > "$out/empty_lines"

# fuzz_displays: a choices byte, then calls, messages, download, upload, doors.
out="$corpus/fuzz_displays"
database() {
  local first=1
  for file in calls messages download upload doors; do
    if [ $first = 0 ]; then printf '%s' "$sep"; fi
    first=0
    cat "$data/$file.tlx"
  done
}
{ printf '\x00'; database; } > "$out/whole"
{ printf '\x45'; database; } > "$out/month_sorted"
{ printf '\x0b'; database; printf '%s12/05/26%sJANE_SMITHERS%sDOOM.ZIP' "$sep" "$sep" "$sep"; } > "$out/named"

# fuzz_dlsort_callview: download.tlx, USERINFO.DAT, calls, messages, upload, doors.
out="$corpus/fuzz_dlsort_callview"
rest() { for file in calls messages upload doors; do printf '%s' "$sep"; cat "$data/$file.tlx"; done; }
{ cat "$data/download.tlx"; printf '%sJANE SMITHERS\r\n' "$sep"; rest; } > "$out/jane"
{ cat "$data/download.tlx"; printf '%sDOE\r\n' "$sep"; rest; } > "$out/part_of_name"
