#!/usr/bin/env bash
# The built program answers --help and --version on a terminal with no display (exit 0, stdout
# only) and refuses an unknown option with one line on stderr (exit 2); started without options
# and without a display it still stops with its message about the display.
#
#   command_options.sh PROGRAM VERSION
set -u
program=$1
version=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() { echo "FAIL: $*" >&2; echo "stdout: $(cat "$out")" >&2; echo "stderr: $(cat "$err")" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err"; }

run --version || fail "--version exited $?"
[ "$(cat "$out")" = "tarnwick $version" ] && [ ! -s "$err" ] || fail "--version printed otherwise"
run --help || fail "--help exited $?"
grep -q '^Usage: tarnwick ' "$out" && [ ! -s "$err" ] || fail "--help printed otherwise"
run --frobnicate
[ $? -eq 2 ] || fail "an unknown option did not exit 2"
[ ! -s "$out" ] && [ "$(wc -l <"$err")" -eq 1 ] && grep -q -- "'--frobnicate'.*--help" "$err" ||
    fail "an unknown option printed otherwise"
run
[ $? -eq 1 ] && grep -q 'needs a graphical display' "$err" || fail "no options, no display: not as before"
echo "command_options: passed"
