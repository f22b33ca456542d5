#!/usr/bin/env bash
# Runs a command in a virtual X display of its own (Xvfb, 1280 x 720, 24 bits, no network) and
# exits as the command does. Xvfb picks a free display number itself, so runs side by side do not
# meet, and nothing is left behind in /tmp.
set -u
fifo=$(mktemp -u "${TMPDIR:-/tmp}/with-display-XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
display=""
read -r -t 120 display <"$fifo"
rm -f "$fifo"
if [ -z "$display" ]; then
  echo "with_display: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit "$status"
