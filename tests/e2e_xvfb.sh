#!/usr/bin/env bash
# The program in a real X window, driven as a user drives it: type a name, click, press Enter,
# answer the question by key; then check the result files on disk.
# Usage: e2e_xvfb.sh <cargosplit binary> <sample weights file>
set -euo pipefail
program=$(readlink -f "$1")
sample=$(readlink -f "$2")
work=$(mktemp -d)
# On a failure the program's own words say what happened to it.
trap 'status=$?; [ "$status" -eq 0 ] || cat "$work/app.log" >&2 2>/dev/null; kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
cp "$sample" data.txt

wait_for() {  # a condition, tried for up to 20 s
    for _ in $(seq 200); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $1" >&2
    return 1
}

"$program" >app.log 2>&1 &
app=$!
wait_for 'window=$(xdotool search --onlyvisible --class cargosplit 2>/dev/null | head -n 1); [ -n "$window" ]'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5

# The name goes in through the keyboard filter: "-" and "." are refused, "data" stays.
xdotool type --delay 50 "da-ta."

# Button1 ("one solution") at 40,336 size 176x48 in the client area.
xdotool mousemove --window "$window" 128 360 click 1
wait_for '[ -s outbinpdata.txt ]'
head -n 1 outbinpdata.txt | grep -qx "Одно решение задачи:"
grep -q "^минимум разницы =                 0.000$" outbinpdata.txt
[ "$(grep -c '^p\[' outbinpdata.txt)" -ge 1 ]

# Enter in the name box asks; Tab moves to No (Escape would start nothing), so all solutions
# are written.
xdotool mousemove --window "$window" 236 24 click 1  # back into Edit1 (160,4 152x40)
xdotool key End Return
sleep 1
xdotool key Tab space
wait_for 'grep -q "^Все решения задачи:" outbinpalldata.txt 2>/dev/null'
grep -q "^Решение  1$" outbinpalldata.txt

# A missing name: the offer appears and writes a sample file.
xdotool mousemove --window "$window" 236 24 click 1
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "fresh"
xdotool mousemove --window "$window" 128 360 click 1
wait_for '[ -f fresh.txt ]'
[ ! -s fresh.txt ]
# Button3 at 32,54 size 376x33.
xdotool mousemove --window "$window" 220 70 click 1
wait_for '[ "$(wc -l < fresh.txt)" -eq 31 ]'
head -n 1 fresh.txt | grep -qx "30"

kill -0 "$app"  # still running
kill "$app"
wait "$app" 2>/dev/null || true

# Opened with a weights file of another folder, as a file manager's "Open with" does: the name
# is in the box and the result goes beside the file, the same bytes as the command line's.
mkdir loads cli
cp "$sample" loads/day3.txt
cp "$sample" cli/day3.txt
wait_for 'xdpyinfo >/dev/null 2>&1'  # the server takes clients again after the first one went
"$program" "$work/loads/day3.txt" >app.log 2>&1 &
app=$!
wait_for 'window=$(xdotool search --onlyvisible --class cargosplit 2>/dev/null | head -n 1); [ -n "$window" ]'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
xdotool mousemove --window "$window" 128 360 click 1
wait_for '[ -s loads/outbinpday3.txt ]'
"$program" --find one cli/day3 >/dev/null
cmp loads/outbinpday3.txt cli/outbinpday3.txt
[ ! -e outbinpday3.txt ]

kill -0 "$app"  # still running
kill "$app"
wait "$app" 2>/dev/null || true

# A spreadsheet list with a Russian name, opened the same way: the result names the items and
# is the command line's, byte for byte; Ctrl+P opens the loading sheet.
printf '\xb9;\xcd\xe0\xe8\xec\xe5\xed\xee\xe2\xe0\xed\xe8\xe5;\xcc\xe0\xf1\xf1\xe0, \xea\xe3\r\n1;\xdf\xf9\xe8\xea;1 250,5\r\n2;\xc1\xee\xf7\xea\xe0;600\r\n3;\xd2\xf3\xe1\xe0;650,5\r\n' >loads/рейс.csv
cp loads/рейс.csv cli/рейс.csv
wait_for 'xdpyinfo >/dev/null 2>&1'
"$program" "$work/loads/рейс.csv" >app.log 2>&1 &
app=$!
wait_for 'window=$(xdotool search --onlyvisible --class cargosplit 2>/dev/null | head -n 1); [ -n "$window" ]'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
xdotool mousemove --window "$window" 128 360 click 1
wait_for '[ -s "loads/outbinpрейс.csv.txt" ]'
grep -q "^1\. Ящик — 1.*250.500 кг" "loads/outbinpрейс.csv.txt"  # digit groups, the unit
"$program" --find one cli/рейс.csv >/dev/null
cmp "loads/outbinpрейс.csv.txt" "cli/outbinpрейс.csv.txt"
xdotool mousemove --window "$window" 236 24 click 1
xdotool key ctrl+p
wait_for '[ -n "$(xdotool search --onlyvisible --name "Лист погрузки" 2>/dev/null)" ]'

kill -0 "$app"  # still running
echo "end-to-end run passed"
