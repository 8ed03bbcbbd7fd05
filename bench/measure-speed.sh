#!/usr/bin/env bash
# Times the program on blocklist-shaped hosts files, side by side in one run
# with `LC_ALL=C sort -f` and `cp` on the same files, and prints medians:
#  - whole processes (wall time, peak memory by /usr/bin/time): go_once, one
#    Go's table work on a fresh copy of the file, against sort -f and cp;
#  - through the program's windows, offscreen (window_timings): Go from Enter
#    to the file written, View Sites from the click to its list painted with
#    the peak memory's growth, and one Verify All check, first and late in a run.
# Usage: bench/measure-speed.sh [BUILD_DIR]   (default: build next to bench/)
# Environment: RUNS (default 5), LINES (default "200000 1000000").
# Everything it writes lives in one temporary folder, removed at the end.
set -euo pipefail
export LC_NUMERIC=C # awk prints its numbers with a dot

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-5}
line_counts=${LINES:-200000 1000000}

for program in write_blocklist go_once window_timings; do
  [ -x "$build/bench/$program" ] || { echo "missing $build/bench/$program: build the project first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: run tools/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korv-measure-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
export XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/results"

# calc EXPRESSION DECIMALS
calc() { awk "BEGIN { printf \"%.$2f\\n\", $1 }"; }

# timed NAME FILE_ID COMMAND...: runs the command once, notes its wall time
# (ms) and its peak memory (KiB). Every command starts with no writes of the
# ones before still going to the disk: they would slow whichever command
# waits for its own data to reach the disk (Go's fsync), not the others.
timed() {
  local name=$1 id=$2 start end
  shift 2
  sync
  start=${EPOCHREALTIME/./}
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null
  end=${EPOCHREALTIME/./}
  calc "($end - $start) / 1000" 1 >>"$work/results/$id.$name.ms"
  cat "$work/peak" >>"$work/results/$id.$name.kib"
}

# window MODE FILE_ID FILE: one run of window_timings; notes each "key value" it prints.
window() {
  local key value
  sync
  "$build/bench/window_timings" "$1" "$3" >"$work/window.out"
  while read -r key value; do
    echo "$value" >>"$work/results/$2.$key"
  done <"$work/window.out"
}

median() {
  sort -n "$work/results/$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ratio A B [DECIMALS]: A ÷ B.
ratio() { calc "($1) / ($2)" "${3:-2}"; }

ids=()
for lines in $line_counts; do
  for order in own foreign; do
    id=$lines-$order
    echo "writing a $lines-line blocklist in $order order" >&2
    "$build/bench/write_blocklist" "$lines" "$order" "$work/$id.hosts"
    ids+=("$id")
  done
done

for ((run = 1; run <= runs; run++)); do
  timed start machine true
  for id in "${ids[@]}"; do
    echo "run $run of $runs: $id" >&2
    file=$work/$id.hosts
    cp "$file" "$work/go.hosts" # Go rewrites its file: every run starts from the same one
    timed go "$id" "$build/bench/go_once" "$work/go.hosts"
    rm -f "$work/sorted"
    LC_ALL=C timed sort "$id" sort -f "$file" -o "$work/sorted"
    rm -f "$work/copied"
    timed cp "$id" cp "$file" "$work/copied"
    window go "$id" "$file"
    window view "$id" "$file"
    window verify "$id" "$file"
    window verify-late "$id" "$file"
  done
done

mib() { calc "$1 / 1024" 1; }

# row WIDTH... -- CELL...: one table row, the first cell to the left, the
# others to the right; "÷" and "×" take two bytes but one column.
row() {
  local widths=() cell wide i=0
  while [ "$1" != -- ]; do widths+=("$1"); shift; done
  shift
  for cell in "$@"; do
    wide=$(printf %s "$cell" | tr -cd '\303' | wc -c)
    if [ $i -eq 0 ]; then printf '| %-*s ' $((widths[i] + wide)) "$cell"; else printf '| %*s ' $((widths[i] + wide)) "$cell"; fi
    i=$((i + 1))
  done
  echo '|'
}

process_widths=(15 8 8 10 7 12 7 16 13)
echo
echo "Whole processes, medians of $runs runs (ms; peak memory by /usr/bin/time; starting a process"
echo "that does nothing, /usr/bin/time true, takes $(median machine.start.ms) ms here and is part of every time)"
row "${process_widths[@]}" -- file "size MiB" "Go ms" "sort -f ms" "cp ms" "Go ÷ sort -f" "Go ÷ cp" "Go peak MiB" "sort peak MiB"
for id in "${ids[@]}"; do
  size=$(stat -c %s "$work/$id.hosts")
  go=$(median "$id.go.ms"); sort_ms=$(median "$id.sort.ms"); cp_ms=$(median "$id.cp.ms")
  go_kib=$(median "$id.go.kib"); sort_kib=$(median "$id.sort.kib")
  row "${process_widths[@]}" -- "$id" "$(calc "$size / 1048576" 1)" "$go" "$sort_ms" "$cp_ms" \
    "$(ratio "$go" "$sort_ms")" "$(ratio "$go" "$cp_ms" 1)" "$(mib "$go_kib") ($(ratio "$go_kib * 1024" "$size" 1)×)" \
    "$(mib "$sort_kib")"
done

window_widths=(15 8 12 8 14 18 14 13)
echo
echo "Through the program's windows, offscreen, medians of $runs runs (ms; sort -f as above)"
row "${window_widths[@]}" -- file "Go ms" "Go ÷ sort -f" "View ms" "View ÷ sort -f" "View peak growth" "check first ms" \
  "check late ms"
for id in "${ids[@]}"; do
  size=$(stat -c %s "$work/$id.hosts")
  sort_ms=$(median "$id.sort.ms")
  go=$(median "$id.go_ms"); view=$(median "$id.view_ms"); growth=$(median "$id.view_peak_growth_kib")
  row "${window_widths[@]}" -- "$id" "$go" "$(ratio "$go" "$sort_ms")" "$view" "$(ratio "$view" "$sort_ms")" \
    "$(mib "$growth") MiB ($(ratio "$growth * 1024" "$size" 1)×)" \
    "$(median "$id.first_check_ms")" "$(median "$id.late_check_ms")"
done

echo
echo "Goals: Go in own order <= 0.6 x sort -f and <= 6 x cp; Go in foreign order <= 1.0 x sort -f at 1,000,000"
echo "lines; View Sites <= 0.8 x sort -f at 1,000,000 lines and <= 250 ms at 200,000; its peak growth <= 3 x the"
echo "file at 1,000,000 lines; one Verify All check <= 100 ms at 1,000,000 lines."
