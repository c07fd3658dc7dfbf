#!/usr/bin/env bash
# Runs a test program on a private X display (Xvfb) with the xcb platform, for tests that need
# the real window system, such as drag and drop driven by xdotool.
#
#   run_on_x.sh PROGRAM [ARGS...]
set -u
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# The display number arrives on a pipe, perhaps in two writes.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
display=""
while IFS= read -r -t 20 -u "$fd" line; do display+=$line; break; done
[ -n "$display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
export DBUS_SESSION_BUS_ADDRESS=disabled:
"$@"
