#!/bin/sh
# Whole-process times of the command line beside its own start: `cargosplit --version` (the
# program starting and ending) and `cargosplit --find one` on a 30-item file, run in turns,
# RUNS times each; prints each one's median in milliseconds and their ratio.
# Usage: process_times.sh <program> [RUNS]
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-30}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
"$program" --sample data >/dev/null
export LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY

time_ms() {  # one run's wall time in microseconds
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

: >version.times
: >find.times
i=0
while [ "$i" -lt "$runs" ]; do
    time_ms "$program" --version >>version.times
    time_ms "$program" --find one data >>find.times
    i=$((i + 1))
done

median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
version=$(median version.times)
find=$(median find.times)
awk -v v="$version" -v f="$find" -v n="$runs" 'BEGIN {
    printf "--version          %7.1f ms (median of %d)\n", v / 1000, n
    printf "--find one, 30     %7.1f ms (median of %d)\n", f / 1000, n
    printf "ratio              %7.2f\n", f / v
}'
