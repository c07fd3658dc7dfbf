#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine and uses the installed program as an
# ordinary user would: an exam by keyboard, a note saved on an item, quit. Then installs a
# second package with a raised bank version and that item reworded over it, and checks on the
# next start that the note is still there, on the new text, and that the user set is the same
# byte for byte. Removing the package leaves the user's data folder as it was. The package's
# desktop entry and AppStream file must pass their validators.
#
#   package_install.sh BUILD_DIR TARNWICK_BANK
#
# It installs and removes a system package, so it runs only as root with dpkg and apt-get (as
# in CI); elsewhere it says so and is skipped (exit 77).
set -u
build=$1
bank_tool=$2
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root (CI runs this test as root)"
for tool in dpkg dpkg-deb apt-get useradd runuser cpack desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done

app_id=org.tarnwick.Tarnwick
work=$(mktemp -d)
chmod 755 "$work"
user=twpkg$$
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    sleep 0.2
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    if dpkg-query -W -f='${Status}' tarnwick 2>/dev/null | grep -q "install ok installed"; then
        dpkg -r tarnwick >/dev/null 2>&1
    fi
    id "$user" >/dev/null 2>&1 && userdel -r "$user" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|$(basename "$log"): |" "$log" >&2; done
    exit 1
}
apt_install() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 || fail "apt-get install $*"
}

# --- The package ------------------------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed"
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb"
# Debian's policy, as lintian checks it: no error and no warning (its I: and P: notes are
# allowed). Its exit status tells only of errors, so its output is read instead.
command -v lintian >/dev/null || skip "lintian is not installed (scripts/install-deps.sh test)"
lintian --info "$deb" >"$work/lintian.txt" 2>&1
bad=$(grep -E '^[EW]: ' "$work/lintian.txt")
[ -z "$bad" ] || fail "lintian on $(basename "$deb"):
$bad"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libsqlcipher0 fonts-liberation2 fonts-dejavu-core; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
# The program and its data only: no tests, benchmarks or tools.
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort >"$work/files.txt"
unexpected=$(grep -v -e '^usr/bin/tarnwick$' -e '^usr/share/tarnwick/' \
    -e "^usr/share/applications/$app_id.desktop$" -e "^usr/share/metainfo/$app_id.metainfo.xml$" \
    -e "^usr/share/icons/hicolor/" -e '^usr/share/doc/tarnwick/' \
    -e '^usr/share/man/man1/tarnwick\.1\.gz$' -e '^usr/share/lintian/overrides/tarnwick$' \
    "$work/files.txt")
[ -z "$unexpected" ] || fail "the package holds more than the program: $unexpected"
for f in usr/share/tarnwick/halvard.DAT usr/share/tarnwick/tarnwick-logo.bmp \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    usr/share/doc/tarnwick/copyright usr/share/doc/tarnwick/changelog.Debian.gz \
    usr/share/man/man1/tarnwick.1.gz; do
    grep -qx "$f" "$work/files.txt" || fail "the package lacks $f"
done
grep -q 'ces.DAT\|halvardusr.DAT' "$work/files.txt" && fail "the package ships a candidate's table"

apt_install "$deb"
[ -x /usr/bin/tarnwick ] || fail "the program was not installed"
desktop-file-validate "/usr/share/applications/$app_id.desktop" >"$work/validate.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate.log")"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" >"$work/validate.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/validate.log")"

# --- --help and --version: an ordinary user on a terminal, no display --------------------------
for option in version help; do
    runuser -u nobody -- env -i /usr/bin/tarnwick "--$option" >"$work/$option.out" 2>"$work/$option.err" ||
        fail "tarnwick --$option exited $?: $(cat "$work/$option.err")"
    [ -s "$work/$option.err" ] && fail "tarnwick --$option wrote to stderr: $(cat "$work/$option.err")"
done
package_version=$(dpkg-deb -f "$deb" Version)
[ "$(cat "$work/version.out")" = "tarnwick ${package_version%-*}" ] ||
    fail "tarnwick --version gives $(cat "$work/version.out"), the package is $package_version"
grep -q '^Usage: tarnwick ' "$work/help.out" || fail "tarnwick --help gives no usage: $(cat "$work/help.out")"

# --- An ordinary user on a private display ------------------------------------------------------
useradd -m "$user" || fail "cannot create the user $user"
home=$(getent passwd "$user" | cut -d: -f6)
data="$home/.local/share/Tarnwick"
runtime="$work/runtime"
mkdir -p "$runtime" && chown "$user" "$runtime" && chmod 700 "$runtime"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 &
pids+=($!)
display=""
while IFS= read -r -t 20 -u "$fd" line; do display+=$line; break; done
[ -n "$display" ] || fail "Xvfb gave no display"
export DISPLAY=":$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_CACHE_HOME="$work/.cache"
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM XDG_DATA_HOME
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# Waits until a window with this exact title other than those given is shown; prints its id.
wait_for_window() {
    local title=$1; shift
    for _ in $(seq 600); do
        for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
            [[ " $* " == *" $id "* ]] && continue
            name=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p')
            if [ "$name" = "$title" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q Normal; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}
keys_to() {
    local id=$1; shift
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    for k in "$@"; do xdotool key --clearmodifiers "$k"; done
}
menu_shown() {
    for id in $(xwininfo -root -children 2>/dev/null | grep -o '^ *0x[0-9a-f]*'); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q 'DROPDOWN_MENU\|POPUP_MENU' &&
            xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && return 0
    done
    return 1
}
menu_to() {
    keys_to "$1" "$2"
    for _ in $(seq 200); do menu_shown && break; sleep 0.05; done
    menu_shown || fail "the menu of $2 did not open"
    xdotool key --clearmodifiers "$3"
}
# Starts the installed program as the user, from the user's home (the menu's way).
start_program() {
    (cd "$home" && exec runuser -u "$user" -- env HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS=disabled: /usr/bin/tarnwick) \
        >"$work/program.log" 2>&1 &
    program=$!
    pids+=($program)
}
wait_for_end() {
    for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || return 0; sleep 0.1; done
    fail "the program did not end"
}
dump_bank() { "$bank_tool" dump "$data/halvard.DAT" >"$1" || fail "cannot read $data/halvard.DAT"; }
# The Q_ID of the item whose note is the given text, from a canonical dump.
item_with_note() {
    awk -v note="\"U_MEMO\": \"$2\"" '/"Q_ID":/ {gsub(/[^0-9]/, ""); id=$0} index($0, note) {print id}' "$1"
}

# --- First run: an exam by keyboard, a note on its first item ------------------------------------
note="kept across upgrades $$"
start_program
launcher=$(wait_for_window "Tarnwick") || fail "no launcher"
for f in halvard.DAT ces.DAT halvardusr.DAT; do
    [ -f "$data/$f" ] || fail "the first run did not create $data/$f"
    [ "$(stat -c %U "$data/$f")" = "$user" ] || fail "$data/$f does not belong to $user"
    [ "$(stat -c %a "$data/$f")" = 600 ] || fail "$data/$f is not private: $(stat -c %a "$data/$f")"
done
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not private: $(stat -c %a "$data")"
keys_to "$launcher" alt+t
exam=$(wait_for_window "Tarnwick" "$launcher") || fail "no exam window"
menu_to "$exam" alt+m a
dialog=$(wait_for_window "Begin Practice Exam A") || fail "no name dialog"
keys_to "$dialog" Return
sleep 0.5
keys_to "$exam" alt+n
notes=$(wait_for_window "Mirelle") || fail "no note window"
xdotool windowactivate --sync "$notes" 2>/dev/null
xdotool type --delay 5 "$note"
# Save Note, then Exit, at the left and right of the window's button row.
read -r width height < <(xwininfo -id "$notes" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
xdotool mousemove --window "$notes" 46 $((height - 20)) click 1
sleep 0.3
xdotool mousemove --window "$notes" $((width - 45)) $((height - 20)) click 1
for _ in $(seq 100); do
    xprop -id "$notes" WM_STATE 2>/dev/null | grep -q Normal || break
    sleep 0.1
done
keys_to "$exam" alt+x
confirm=$(wait_for_window "Confirm") || fail "no confirmation"
keys_to "$confirm" Return
menu_to "$exam" alt+f x
launcher=$(wait_for_window "Tarnwick" "$exam") || fail "the launcher did not come back"
keys_to "$launcher" alt+x
wait_for_end

dump_bank "$work/before.json"
noted=$(item_with_note "$work/before.json" "$note")
[ -n "$noted" ] || fail "the note was not saved in $data/halvard.DAT"
user_set=$(sha256sum <"$data/halvardusr.DAT")

# --- The upgrade: the same package with a raised bank version and the noted item reworded -------
mkdir -p "$work/v2" "$work/bank2"
dpkg-deb -R "$deb" "$work/v2" || fail "cannot unpack the package"
"$bank_tool" dump "$work/v2/usr/share/tarnwick/halvard.DAT" "$work/bank2/items.json" ||
    fail "cannot read the shipped bank"
version=$(sed -n 's/.*"version": *\([0-9]*\).*/\1/p' "$(dirname "$0")/../../data/bank/version.json")
[ -n "$version" ] || fail "no bank version in data/bank/version.json"
printf '{\n  "version": %d,\n  "content": "upgrade test"\n}\n' $((version + 1)) >"$work/bank2/version.json"
# Rewords the text of the noted item.
awk -v id="$noted" '/"Q_ID":/ {n=$0; gsub(/[^0-9]/, "", n); hit = n == id}
    hit && /"Q_TEXT": "/ {sub(/"Q_TEXT": "/, "\"Q_TEXT\": \"Reworded in bank version 2: "); hit=0} {print}' \
    "$work/bank2/items.json" >"$work/bank2/items.tmp" && mv "$work/bank2/items.tmp" "$work/bank2/items.json"
"$bank_tool" build "$work/bank2" "$work/v2/usr/share/tarnwick/halvard.DAT" \
    --pictures "$work/v2/usr/share/tarnwick" >"$work/bank2.log" 2>&1 || fail "cannot build the new bank"
sed -i 's/^Version: \(.*\)$/Version: \1.1/' "$work/v2/DEBIAN/control"
(cd "$work/v2" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/v2" "$work/tarnwick-upgrade.deb" >/dev/null ||
    fail "cannot pack the upgrade"
apt_install "$work/tarnwick-upgrade.deb"
[ "$(dpkg-query -W -f='${Version}' tarnwick)" = "$(dpkg-deb -f "$deb" Version).1" ] ||
    fail "the upgrade was not installed"

start_program
launcher=$(wait_for_window "Tarnwick") || fail "no launcher after the upgrade"
keys_to "$launcher" alt+x
wait_for_end
dump_bank "$work/after.json"
[ "$(item_with_note "$work/after.json" "$note")" = "$noted" ] ||
    fail "the note on item $noted did not survive the upgrade"
grep -q '"Q_TEXT": "Reworded in bank version 2: ' "$work/after.json" ||
    fail "the candidate's bank was not brought up to the new version"
[ "$(sha256sum <"$data/halvardusr.DAT")" = "$user_set" ] || fail "the upgrade changed the user set"

[ -f "$data/halvard.DAT.v$version" ] || fail "the upgrade kept no backup halvard.DAT.v$version"

# --- An upgrade that removes a noted item, started twice at once --------------------------------
# The note is kept apart in the bank and the candidate told once; the two starts do not fail.
# Items are numbered without gaps, so the last one goes; it gets a note first, written into the
# candidate's bank as a rebuilt copy of it.
last=$(grep -o '"Q_ID": [0-9]*' "$work/bank2/items.json" | tail -1 | grep -o '[0-9]*$')
last_note="on the item that goes $$"
mkdir -p "$work/v3" "$work/bank3" "$work/noted"
"$bank_tool" dump "$data/halvard.DAT" "$work/noted/items.json" || fail "cannot read $data/halvard.DAT"
printf '{\n  "version": %d,\n  "content": "upgrade test"\n}\n' $((version + 1)) >"$work/noted/version.json"
awk -v id="$last" -v note="$last_note" '{print}
    $0 == "      \"Q_ID\": " id "," {print "      \"U_MEMO\": \"" note "\","}' \
    "$work/noted/items.json" >"$work/noted/items.tmp" && mv "$work/noted/items.tmp" "$work/noted/items.json"
"$bank_tool" build "$work/noted" "$work/noted.DAT" --discard-notes --pictures /usr/share/tarnwick \
    >"$work/noted.log" 2>&1 || fail "cannot give item $last a note"
cat "$work/noted.DAT" >"$data/halvard.DAT" # the candidate's file, its owner and mode kept
dpkg-deb -R "$work/tarnwick-upgrade.deb" "$work/v3" || fail "cannot unpack the upgrade"
printf '{\n  "version": %d,\n  "content": "removal test"\n}\n' $((version + 2)) >"$work/bank3/version.json"
# Drops the last item's object from the canonical dump.
awk -v id="$last" '
    /^    \{$/ { inside = 1; text = ""; skip = 0 }
    inside {
        line = $0
        if (line ~ /^    \},?$/) {
            sub(/,$/, "", line); inside = 0
            if (!skip) items[++n] = text line
            next
        }
        if (line ~ /^      "Q_ID": /) { v = line; gsub(/[^0-9]/, "", v); skip = v == id }
        text = text line "\n"; next
    }
    /^  \]/ { for (i = 1; i <= n; i++) printf "%s%s\n", items[i], (i < n ? "," : "") }
    { print }' "$work/bank2/items.json" >"$work/bank3/items.json"
grep -q "\"Q_ID\": $last," "$work/bank3/items.json" && fail "item $last is still in the source"
"$bank_tool" build "$work/bank3" "$work/v3/usr/share/tarnwick/halvard.DAT" --discard-notes \
    --pictures "$work/v3/usr/share/tarnwick" >"$work/bank3.log" 2>&1 || fail "cannot build the third bank"
sed -i 's/^Version: \(.*\)\.1$/Version: \1.2/' "$work/v3/DEBIAN/control"
(cd "$work/v3" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/v3" "$work/tarnwick-removal.deb" >/dev/null ||
    fail "cannot pack the third package"
apt_install "$work/tarnwick-removal.deb"

start_program
first=$program
start_program
second=$program
told=$(wait_for_window "Information") || fail "the candidate was not told of the removed item's note"
keys_to "$told" Return
one=$(wait_for_window "Tarnwick") || fail "no launcher after the third package"
other=$(wait_for_window "Tarnwick" "$one") || fail "one of two starts during the upgrade failed"
sleep 1
for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "Information"$' &&
        fail "the candidate was told twice"
done
keys_to "$one" alt+x
keys_to "$other" alt+x
for program in "$first" "$second"; do wait_for_end; done
"$bank_tool" removed-notes "$data/halvard.DAT" >"$work/removed.txt" ||
    fail "cannot read the removed items' notes"
grep -q "^$last	$((version + 1))	$last_note\$" "$work/removed.txt" ||
    fail "the note of the removed item $last is not kept: $(cat "$work/removed.txt")"
dump_bank "$work/removed.json"
[ "$(item_with_note "$work/removed.json" "$note")" = "$noted" ] || fail "the note on item $noted was lost"
[ -f "$data/halvard.DAT.v$((version + 1))" ] || fail "no backup of the replaced bank"
[ -f "$data/halvard.DAT.v$version" ] && fail "the backup before it was not removed"
ls "$data" | grep -q '\.new' && fail "a half-made bank was left: $(ls "$data")"

# --- A damaged current exam is set aside and made anew, and the candidate told ------------------
printf 'damaged by the package test' | dd of="$data/ces.DAT" bs=1 seek=300 conv=notrunc status=none
damaged=$(sha256sum <"$data/ces.DAT")
start_program
told=$(wait_for_window "Information") || fail "the candidate was not told of the damaged exam file"
keys_to "$told" Return
launcher=$(wait_for_window "Tarnwick") || fail "no launcher after the repair"
keys_to "$launcher" alt+x
wait_for_end
aside=$(ls "$data"/ces.DAT.damaged-* 2>/dev/null | head -1)
[ -n "$aside" ] && [ "$(sha256sum <"$aside")" = "$damaged" ] ||
    fail "the damaged exam file was not set aside as it was: $(ls "$data")"
"$bank_tool" dump "$data/ces.DAT" >/dev/null || fail "the new current exam cannot be read"

# --- Run as root, the program writes nothing under /usr/share/tarnwick --------------------------
# The folder's own time shows a lock file made and removed again.
shipped_state() { find /usr/share/tarnwick -printf '%p %s %T@ %m\n' | sort; }
shipped_state >"$work/shipped-before.txt"
for round in first later; do
    [ $round = later ] && rm -f "$work/root/.local/share/Tarnwick/halvard.DAT.shipped"
    (mkdir -p "$work/root" && cd "$work/root" && exec env HOME="$work/root" \
        XDG_RUNTIME_DIR="$runtime" /usr/bin/tarnwick) >"$work/program.log" 2>&1 &
    program=$!
    pids+=($program)
    launcher=$(wait_for_window "Tarnwick") || fail "no launcher as root ($round start)"
    keys_to "$launcher" alt+x
    wait_for_end
done
shipped_state >"$work/shipped-after.txt"
diff "$work/shipped-before.txt" "$work/shipped-after.txt" >"$work/shipped.diff" ||
    fail "running as root changed /usr/share/tarnwick: $(cat "$work/shipped.diff")"

# --- Removal leaves the user's data -----------------------------------------------------------
(cd "$data" && find . -type f -exec sha256sum {} + | sort) >"$work/data-before.txt"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=300 tarnwick \
    >"$work/apt.log" 2>&1 || fail "cannot remove the package"
[ -e /usr/bin/tarnwick ] && fail "the program is still installed"
(cd "$data" && find . -type f -exec sha256sum {} + | sort) >"$work/data-after.txt"
diff -q "$work/data-before.txt" "$work/data-after.txt" >/dev/null ||
    fail "removing the package changed $data"
echo "package_install: $(basename "$deb") $(stat -c %s "$deb") bytes; note on item $noted kept; passed"
