#!/bin/sh
# Runs tallix on this example board in a fresh folder (the one given, or
# ./tallix-example): imports the 3.55 and the 2.55 activity log, builds every
# display file, shows the top callers display in the terminal and writes
# display/bulletins.html, the web page of every display the configuration
# names, and display/dashboard.html, the page of the board's history. The
# programs are taken from PATH, or from the folder named by
# TALLIX_BIN.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=${1:-tallix-example}
bin=${TALLIX_BIN:+$TALLIX_BIN/}

if [ -e "$work" ]; then
  echo "run-example.sh: $work already exists; name a new folder" >&2
  exit 1
fi
mkdir -p "$work/data" "$work/display"
cp "$here/tallix.cfg" "$here/bbs255.cfg" "$here/activity.355" "$here/activity.255" "$work/"
cp "$here/data/display.clr" "$work/data/"

# tallix keeps its last-line files in the folder it runs in, so every run
# starts there.
cd "$work"
"${bin}tallix" tallix.cfg -r
"${bin}tallix" bbs255.cfg -r-255
"${bin}tallix" tallix.cfg -tc -tf -td -a -t -g--t -s--tc -d -c-JOHN_DOE -f-DOOM.ZIP
echo "display files written in $(pwd)/display:"
ls display
"${bin}tallix-view" display/topcall.txt
"${bin}tallix-view" --html --config tallix.cfg --title "The Example Board" --output display/bulletins.html
echo "the web page of every display: $(pwd)/display/bulletins.html"
"${bin}tallix-view" --dashboard --config tallix.cfg --title "The Example Board" --output display/dashboard.html
echo "the board's history: $(pwd)/display/dashboard.html"
