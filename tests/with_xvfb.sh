#!/usr/bin/env bash
# Runs a command under a private Xvfb server: with_xvfb.sh COMMAND [ARGS...]
# The server picks a free display itself (-displayfd), so runs that start at the same time
# never race for one display number the way a guessed number does.
set -euo pipefail
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# Starts the server and waits until it answers a client: a server that reported its display and
# then went away (seen on loaded machines) is stopped and started again, up to three times.
start_server() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local number=""
  read -r -t 30 number <"$work/display" || true
  if [ -n "$number" ]; then
    export DISPLAY=":$number"
    for _ in $(seq 100); do
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  return 1
}
started=""
for _ in 1 2 3; do
  if start_server; then started=yes; break; fi
done
if [ -z "$started" ]; then
  echo "with_xvfb.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
"$@"
