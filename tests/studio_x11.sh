#!/usr/bin/env bash
# Scintara Studio under a real X server, driven by real key presses: save the photograph,
# choose the first palette mode (add red) from its menu, apply it, save again, quit. The two
# files must differ exactly as that effect says: every red byte one higher (up to 255), the
# other bytes equal. Run it under a display: tests/with_xvfb.sh tests/studio_x11.sh path/to/scintara
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=0  # the desktop libraries' own allocations are not ours

"$program" --studio &
pid=$!

# Key presses sent before a window is ready are lost, so each step waits for what it opens and
# the save asks again when no dialog came.
window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1; }
wait_for_file() {
  for _ in $(seq 300); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "not written: $1" >&2
  return 1
}
save_as() {
  local dialog=""
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$studio" key ctrl+shift+s
    dialog=$(timeout 5 xdotool search --sync --onlyvisible --name '^Save the picture as$' | head -1) || true
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || { echo "no save dialog" >&2; return 1; }
  xdotool windowfocus --sync "$dialog"
  sleep 1
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_for_file "$1"
}

studio=$(window '^Built-in photograph - Scintara Studio$')
sleep 1
save_as "$work/before.bmp"
xdotool windowfocus --sync "$studio" key alt+p
sleep 1
xdotool key Return   # the menu's first mode
sleep 1
xdotool key alt+a    # Apply in the parameter panel
sleep 1
save_as "$work/after.bmp"
xdotool windowfocus --sync "$studio" key ctrl+q
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the studio did not quit" >&2; exit 1; fi

# 24-bit BMP rows of 476 x 3 bytes need no padding; pixel bytes start after the 54-byte
# header, in the order blue, green, red. cmp -l lists every differing byte as offset (from
# 1) and both values in octal.
{ cmp -l "$work/before.bmp" "$work/after.bmp" || true; } | awk '
  function octal(s,   v, i) { v = 0; for (i = 1; i <= length(s); i++) v = v * 8 + substr(s, i, 1); return v }
  { n++; i = $1 - 55
    if (i < 0 || i % 3 != 2 || octal($3) != octal($2) + 1) { print "unexpected change at byte " $1; bad = 1; exit } }
  END { if (!bad && n == 0) { print "the picture did not change"; bad = 1 }
        if (!bad) print n " red bytes changed"
        exit bad }'
