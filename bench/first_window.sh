#!/usr/bin/env bash
# Time from starting the program to its first window (the launcher shown on the screen), on a
# private X display with a window manager: the portable program (a copy of BUILD_DIR/app) and,
# when the package is installed, /usr/bin/tarnwick on its first start (the candidate's folder
# created, the bank copied) and on later starts. Prints the median of RUNS starts each, and the
# size of the package when BUILD_DIR holds one.
#
#   bench/first_window.sh BUILD_DIR [RUNS]
set -u
build=$(cd "$1" && pwd)
runs=${2:-7}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
display=""
while IFS= read -r -t 20 -u "$fd" line; do display+=$line; break; done
export DISPLAY=":$display" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

launcher_shown() {
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "Tarnwick"$' &&
            xprop -id "$id" WM_STATE 2>/dev/null | grep -q Normal && return 0
    done
    return 1
}
# Milliseconds from the start of the program to its launcher on the screen.
time_start() {
    local start end program
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    program=$!
    until launcher_shown; do
        kill -0 "$program" 2>/dev/null || { echo "the program ended without a window" >&2; return 1; }
        sleep 0.005
    done
    end=$(date +%s%N)
    kill "$program"
    wait "$program" 2>/dev/null
    for _ in $(seq 100); do launcher_shown || break; sleep 0.01; done
    echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

cp -r "$build/app" "$work/portable"
for _ in $(seq "$runs"); do time_start "$work/portable/tarnwick"; done | median >"$work/portable.txt"
echo "portable (build/app copy): $(cat "$work/portable.txt") ms to the first window (median of $runs)"

if [ -x /usr/bin/tarnwick ]; then
    for i in $(seq "$runs"); do
        export XDG_DATA_HOME="$work/data$i"
        time_start /usr/bin/tarnwick
    done | median >"$work/first.txt"
    for _ in $(seq "$runs"); do time_start /usr/bin/tarnwick; done | median >"$work/later.txt"
    echo "installed, first start (folder created, bank copied): $(cat "$work/first.txt") ms"
    echo "installed, later starts: $(cat "$work/later.txt") ms"
else
    echo "installed: not measured, the package is not installed"
fi
for deb in "$build"/tarnwick_*.deb; do
    [ -f "$deb" ] && echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes," \
        "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
done
