#!/usr/bin/env bash
# Scintara Studio as a person uses it, under a real X server with real key presses and pixels
# read from screenshots: a 4000 x 3000 picture opens fitted (all four of its colour fields on
# screen), 1:1 shows only the middle and Ctrl+0 fits again; three applied effects are undone and
# redone step by step to the same bytes; Cancel after an applied step leaves that step to undo;
# Save As writes the format of the extension typed; the title names the file and marks a
# change; a missing and a damaged file are reported with their names and the reason.
# Run it under a display: tests/with_xvfb.sh tests/studio_x11_people.sh path/to/scintara
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=0  # the desktop libraries' own allocations are not ours

# A failure also shows what the studio said, so a run that dies under load tells why.
fail() {
  echo "$*" >&2
  if [ -s "$work/stderr" ]; then echo "the studio's messages:" >&2; cat "$work/stderr" >&2; fi
  exit 1
}
# A search may fail when a window it looks at closes meanwhile (a dialog going away); it tries
# again then.
window() {
  local found=""
  for _ in 1 2 3 4 5 6; do
    found=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.5
  done
  return 1
}
wait_for_file() {
  for _ in $(seq 300); do [ -s "$1" ] && return 0; sleep 0.1; done
  fail "not written: $1"
}
# Focuses the studio's main window. Should the window found have gone meanwhile (seen once on a
# loaded machine), the main window, the one whose title ends in " - Scintara Studio", is looked
# up again, and a studio that is gone is reported with its messages.
focus_studio() {
  xdotool windowfocus --sync "$studio" 2>/dev/null && return 0
  studio=$(window ' - Scintara Studio$') || fail "the studio's window is gone"
  xdotool windowfocus --sync "$studio"
}
# Each key waits for what the one before opened (a menu, a panel).
keys() {
  focus_studio
  for key in "$@"; do xdotool key "$key"; sleep 0.7; done
}
# Counts of the colours RRGGBB... in a screenshot of the studio's window.
colours() { xwd -silent -id "$studio" >"$work/shot.xwd"; /usr/bin/python3 "$here/screen_colours.py" "$work/shot.xwd" "$@"; }
save_as() {
  local dialog=""
  for _ in 1 2 3 4 5; do
    keys ctrl+shift+s
    dialog=$(timeout 5 xdotool search --sync --onlyvisible --name '^Save the picture as$' 2>/dev/null | head -1) || true
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || fail "no save dialog"
  xdotool windowfocus --sync "$dialog"
  sleep 1
  xdotool type --delay 10 "$1"
  xdotool key Return
  if [ "${2:-}" = quality ]; then
    local question
    question=$(window '^Scintara Studio$') || fail "no quality question"
    xdotool windowfocus --sync "$question" key Return
  fi
  wait_for_file "$1"
}
quit() {
  keys ctrl+q
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "the studio did not quit"; fi
  pid=""
}

# A 4000 x 3000 picture: red left of column 1000 and above row 750, green right of it, blue
# below it on the left and yellow on the right, so that the middle of the picture is yellow.
/usr/bin/python3 - "$work/fields.ppm" <<'PY'
import sys
w, h, x, y = 4000, 3000, 1000, 750
top = b"\xff\x00\x00" * x + b"\x00\xff\x00" * (w - x)
bottom = b"\x00\x00\xff" * x + b"\xff\xff\x00" * (w - x)
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h) + top * y + bottom * (h - y))
PY

"$program" --studio "$work/fields.ppm" 2>"$work/stderr" &
pid=$!
studio=$(window '^fields.ppm - Scintara Studio$') || fail "no window titled with the file's name"
sleep 1
read -r red green blue yellow < <(colours ff0000 00ff00 0000ff ffff00)
echo "fitted: red $red green $green blue $blue yellow $yellow"
for n in "$red" "$green" "$blue" "$yellow"; do [ "$n" -gt 2000 ] || fail "fitted: a colour field is not on screen"; done
keys ctrl+1
read -r red green blue yellow < <(colours ff0000 00ff00 0000ff ffff00)
echo "1:1: red $red green $green blue $blue yellow $yellow"
[ "$red" -eq 0 ] && [ "$green" -eq 0 ] && [ "$blue" -eq 0 ] && [ "$yellow" -gt 100000 ] || fail "1:1 does not show the middle alone"
keys ctrl+0
read -r red green blue yellow < <(colours ff0000 00ff00 0000ff ffff00)
for n in "$red" "$green" "$blue" "$yellow"; do [ "$n" -gt 2000 ] || fail "fitted again: a colour field is not on screen"; done
quit

# A picture with transparency: opaque red in the middle, the rest clear, over a checkerboard.
/usr/bin/python3 - "$work/clear.png" <<'PY'
import struct, sys, zlib
w, h = 300, 200
rows = b"".join(b"\0" + b"".join(b"\xff\x00\x00\xff" if 100 <= x < 200 and 50 <= y < 150 else b"\x00\x00\xff\x00"
                                  for x in range(w)) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
"$program" --studio "$work/clear.png" 2>"$work/stderr" &
pid=$!
studio=$(window '^clear.png - Scintara Studio$') || fail "no window for clear.png"
sleep 1
read -r red light dark blue < <(colours ff0000 cccccc 999999 0000ff)
echo "transparent: red $red light $light dark $dark blue $blue"
[ "$red" -ge 10000 ] && [ "$light" -gt 10000 ] && [ "$dark" -gt 10000 ] && [ "$blue" -eq 0 ] || fail "no checkerboard under the transparent pixels"
quit

# The built-in photograph from here on.
"$program" --studio 2>"$work/stderr" &
pid=$!
studio=$(window '^Built-in photograph - Scintara Studio$')
sleep 1
save_as "$work/s0.bmp"
# Three effects: the palette's first two modes (add red, remove red with Amount 1, so they
# would cancel out if one were lost) and the pixel menu's first (blur), each applied by Return.
keys alt+p Return Return
keys alt+p Down Down Return
keys ctrl+a 4 0 Return
keys alt+x Return Return
name=$(xdotool getwindowname "$studio")
[ "$name" = "s0.bmp* - Scintara Studio" ] || fail "title after a change: $name"
save_as "$work/s3.bmp"
keys ctrl+z
save_as "$work/s2.bmp"
keys ctrl+z
save_as "$work/s1.bmp"
keys ctrl+z
save_as "$work/undone.bmp"
cmp "$work/s0.bmp" "$work/undone.bmp" || fail "three undos do not give the picture back"
cmp -s "$work/s1.bmp" "$work/s0.bmp" && fail "the first step changed nothing"
keys ctrl+shift+z
save_as "$work/r1.bmp"
keys ctrl+y
save_as "$work/r2.bmp"
keys ctrl+shift+z
save_as "$work/r3.bmp"
for n in 1 2 3; do cmp "$work/s$n.bmp" "$work/r$n.bmp" || fail "redo $n differs"; done

# Cancel after an applied step: the step stays to undo.
keys alt+p Return Escape
keys ctrl+z
save_as "$work/after_cancel.bmp"
cmp "$work/s2.bmp" "$work/after_cancel.bmp" || fail "Cancel used up the undo"

# Save As by extension.
save_as "$work/out.png"
save_as "$work/out.jpg" quality
save_as "$work/out.webp"
head -c 8 "$work/out.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "out.png is not a PNG"
head -c 3 "$work/out.jpg" | od -An -tx1 | grep -q 'ff d8 ff' || fail "out.jpg is not a JPEG"
[ "$(head -c 4 "$work/out.webp")" = RIFF ] && [ "$(tail -c +9 "$work/out.webp" | head -c 4)" = WEBP ] || fail "out.webp is not a WebP"
name=$(xdotool getwindowname "$studio")
[ "$name" = "out.webp - Scintara Studio" ] || fail "title after saving: $name"
quit

# A missing and a damaged file: the name and the reason, on standard error and in the window.
echo "just some words" >"$work/damaged.jpg"
for case in "nosuch.jpg:File not found" "damaged.jpg:Invalid picture (not a picture of a known format)"; do
  file=${case%%:*}
  "$program" --studio "$work/$file" 2>"$work/stderr" &
  pid=$!
  box=$(window '^Scintara Studio$') || fail "no message for $file"
  xdotool windowfocus --sync "$box" key Return
  studio=$(window '^Built-in photograph - Scintara Studio$')
  quit
  grep -Fx "scintara: cannot read $file: ${case#*:}" "$work/stderr" || fail "$file: $(cat "$work/stderr")"
done
echo "all steps passed"
