#!/usr/bin/env bash
# Time from starting the program to its first window (the launcher shown on the screen), on a
# private X display with a window manager, beside the floor any Qt Widgets window costs:
#   bare       BUILD_DIR/bench/bare_window, a label in a window titled "Tarnwick";
#   portable   a copy of BUILD_DIR/app;
#   installed  when the package is installed: /usr/bin/tarnwick on its first start (the
#              candidate's folder created, the bank copied) and on later starts.
# The kinds take turns within each round, so a load that comes and goes on the machine falls on
# all of them alike. Prints the median of RUNS starts of each, the ratios against their goals,
# and the peak resident memory (VmHWM) of bare and portable at the moment the window shows; then
# the size of the package when BUILD_DIR holds one.
#
#   bench/first_window.sh BUILD_DIR [RUNS]
set -u
build=$(cd "$1" && pwd)
runs=${2:-9}
bare="$build/bench/bare_window"
[ -x "$bare" ] || { echo "$bare is missing: build the target bare_window" >&2; exit 1; }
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
unset QT_QPA_PLATFORM XDG_DATA_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# The window manager lists a window it manages in _NET_CLIENT_LIST; xprop -spy prints every
# change of the list as it happens, so a start is seen without polling (a poll that runs xprop
# every few milliseconds adds its own delay and load to what it measures).
coproc SPY { exec xprop -root -spy _NET_CLIENT_LIST 2>/dev/null; }
pids+=("$SPY_PID")
read -r -t 5 -u "${SPY[0]}" _

clients() { # the window ids of a line of the spy
    local ids=${1#*#}
    echo "${ids//,/ }"
}
is_launcher() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | grep -q '= "Tarnwick"$'
}
shown() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q Normal
}
milliseconds() { # from $1 to $2, both as $EPOCHREALTIME gives them
    echo $((10#${2/./} / 1000 - 10#${1/./} / 1000))
}

# Starts the program, waits for its window "Tarnwick" and prints the milliseconds from the start
# to the window and the peak resident memory (KiB) the program had reached by then; then ends it.
time_start() {
    local start end program line id hwm="" found=""
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 &
    program=$!
    while [ -z "$found" ]; do
        if read -r -t 0.2 -u "${SPY[0]}" line; then
            end=$EPOCHREALTIME
            hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$program/status" 2>/dev/null)
            for id in $(clients "$line"); do
                is_launcher "$id" && found=$id && break
            done
        elif ! kill -0 "$program" 2>/dev/null; then
            echo "$* ended without a window" >&2
            return 1
        fi
    done
    # Listed is managed; should the mapped state come later, the window shows only then.
    if ! shown "$found"; then
        until shown "$found"; do sleep 0.001; done
        end=$EPOCHREALTIME
    fi
    kill "$program"
    wait "$program" 2>/dev/null
    while read -r -t 5 -u "${SPY[0]}" line; do
        [ -z "$(clients "$line" | tr -d ' ')" ] && break
    done
    echo "$(milliseconds "$start" "$end") ${hwm:-0}"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { # NAME NUMERATOR DENOMINATOR GOAL
    awk -v n="$1" -v a="$2" -v b="$3" -v g="$4" 'BEGIN {
        r = a / b
        printf "%-30s %.2f (goal <= %.2f: %s)\n", n, r, g, (r <= g ? "met" : "NOT met")
    }'
}

cp -r "$build/app" "$work/portable"
kinds=(bare portable)
if [ -x /usr/bin/tarnwick ]; then
    kinds+=(installed-first installed-later)
    # The later starts find the candidate's folder made by this one.
    XDG_DATA_HOME="$work/later" time_start /usr/bin/tarnwick >/dev/null
fi
# One start of each before counting, so that no kind pays alone for reading its files from disk.
time_start "$bare" >/dev/null
time_start "$work/portable/tarnwick" >/dev/null
for i in $(seq "$runs"); do
    for kind in "${kinds[@]}"; do
        case $kind in
        bare) time_start "$bare" ;;
        portable) time_start "$work/portable/tarnwick" ;;
        installed-first) XDG_DATA_HOME="$work/first$i" time_start /usr/bin/tarnwick ;;
        installed-later) XDG_DATA_HOME="$work/later" time_start /usr/bin/tarnwick ;;
        esac >>"$work/$kind.txt" || exit 1
    done
done

declare -A ms kib
for kind in "${kinds[@]}"; do
    ms[$kind]=$(cut -d' ' -f1 "$work/$kind.txt" | median)
    kib[$kind]=$(cut -d' ' -f2 "$work/$kind.txt" | median)
done
echo "milliseconds from the start to the window \"Tarnwick\" (median of $runs):"
printf '  %-16s %4d ms   (all: %s)\n' bare "${ms[bare]}" "$(cut -d' ' -f1 "$work/bare.txt" | sort -n | xargs)"
printf '  %-16s %4d ms   (all: %s)\n' portable "${ms[portable]}" "$(cut -d' ' -f1 "$work/portable.txt" | sort -n | xargs)"
if [ -x /usr/bin/tarnwick ]; then
    printf '  %-16s %4d ms   (the folder created, the bank copied)\n' installed-first "${ms[installed-first]}"
    printf '  %-16s %4d ms\n' installed-later "${ms[installed-later]}"
fi
ratio "portable / bare" "${ms[portable]}" "${ms[bare]}" 1.25
if [ -x /usr/bin/tarnwick ]; then
    ratio "installed-later / portable" "${ms[installed-later]}" "${ms[portable]}" 1.1
    ratio "installed-first / portable" "${ms[installed-first]}" "${ms[portable]}" 1.6
else
    echo "installed: not measured, the package is not installed"
fi
echo "peak resident memory (VmHWM) when the window shows (median):"
for kind in bare portable; do
    awk -v k="$kind" -v v="${kib[$kind]}" 'BEGIN {printf "  %-16s %5.1f MiB\n", k, v / 1024}'
done
for deb in "$build"/tarnwick_*.deb; do
    if [ -f "$deb" ]; then
        echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes," \
            "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
    fi
done
