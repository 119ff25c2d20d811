#!/usr/bin/env bash
# The level-balance report: the bot plays every level of the table, from a fresh folder each
# time, at several skills and seeds, on all cores, and writes docs/balance.md (per level: the
# clear rate of each skill, the median time to clear, the dollars earned) and docs/balance.png
# (clear rate by level, one line per skill).
#
#   ./scripts/balance.sh [--levels N] [--seeds N] [--jobs N] [--out DIR]
#
# --levels N  levels 1 to N (default 30: levels 21 to 99 repeat the rows of 21 to 30)
# --seeds N   tries of each level by each skill, seeds 1 to N (default 8)
# --jobs N    runs at once (default: every core)
# --out DIR   where balance.md and balance.png go (default docs)
#
# Bounded: each try is one level, offline (no adverts), and is stopped after two minutes of
# wall time (a try that long counts as not cleared); 30 levels × 8 seeds × 4 skills take about
# half a minute on 15 cores.
set -euo pipefail
cd "$(dirname "$0")/.."

levels=30 seeds=8 jobs=$(nproc) out=docs
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) levels=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--levels N] [--seeds N] [--jobs N] [--out DIR]" >&2; exit 2 ;;
  esac
done
for n in "$levels" "$seeds" "$jobs"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "$0: counts are whole numbers, 1 or more" >&2; exit 2; }
done

./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target crossway >/dev/null
bin=$PWD/build/release/src/crossway

# Skill: name, reaction time and its scatter (seconds). The careful bot taps the moment a gap
# is safe; the others tap a reaction time later, whatever the traffic did meanwhile.
skills=(
  "careful 0 0"
  "quick 0.1 0.05"
  "average 0.25 0.1"
  "slow 0.45 0.15"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One try: level, skill, reaction, scatter, seed -> a line of results.
try() {
  local level=$1 skill=$2 reaction=$3 scatter=$4 seed=$5
  local dir="$work/$level-$skill-$seed"
  local report
  report=$(timeout 120 "$bin" --headless --offline --seed "$seed" --start-level "$level" \
             --levels 1 --bot-reaction "$reaction" --bot-scatter "$scatter" --report \
             --data-dir "$dir" 2>/dev/null | tail -n 1) || true
  rm -rf "$dir"
  # outcome, seconds of play, dollars: the level's payout and its pickups.
  local outcome seconds payout pickups
  outcome=$(sed -n 's/.*"outcomes":\["\([a-z]*\)".*/\1/p' <<<"$report")
  seconds=$(sed -n 's/.*"playSeconds":\[\([0-9.e+-]*\)\].*/\1/p' <<<"$report")
  payout=$(sed -n 's/.*"payouts":\[\([0-9-]*\)\].*/\1/p' <<<"$report")
  pickups=$(sed -n 's/.*"pickups":\([0-9]*\).*/\1/p' <<<"$report")
  echo "$level $skill $seed ${outcome:-stopped} ${seconds:-0} $(( ${payout:-0} + 20 * ${pickups:-0} ))"
}
export -f try
export bin work

for level in $(seq 1 "$levels"); do
  for s in "${skills[@]}"; do
    for seed in $(seq 1 "$seeds"); do echo "$level $s $seed"; done
  done
done | xargs -P "$jobs" -L 1 bash -c 'try "$@"' _ >"$work/tries.txt"

mkdir -p "$out"
names=$(printf '%s\n' "${skills[@]}" | awk '{print $1}' | paste -sd' ')

# Per level and skill: clears of tries; per level: the median time and dollars of the clears.
sort -k1,1n "$work/tries.txt" | awk -v names="$names" -v seeds="$seeds" '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    if (n == 0) return "-"
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j-1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j-1]; v[j-1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  BEGIN { k = split(names, skill, " ") }
  {
    tries[$1, $2]++
    if ($4 == "cleared") { clears[$1, $2]++; time[$1] = time[$1] " " $5; money[$1] = money[$1] " " $6 }
    if ($1 > top) top = $1
  }
  END {
    for (l = 1; l <= top; l++) {
      line = l
      for (s = 1; s <= k; s++) line = line " " (tries[l, skill[s]] ? 100 * clears[l, skill[s]] / tries[l, skill[s]] : 0)
      m = median(time[l]); d = median(money[l])
      print line, (m == "-" ? "-" : sprintf("%.1f", m)), (d == "-" ? "-" : sprintf("%.0f", d))
    }
  }' >"$work/levels.txt"

# The level table's rows, for the page: speed, junctions and cars a junction.
row() {
  local level=$1
  "$bin" --headless --offline --start-scene 1 --start-level "$level" --frames 2 --report \
    --data-dir "$work/row-$level" 2>/dev/null | tail -n 1 |
    sed -n 's/.*"junctionCount":\([0-9]*\),"carsOfJunction":\([0-9]*\),"speedOfVehicle":\([0-9.]*\),.*/\3 \1 \2/p'
  rm -rf "$work/row-$level"
}

{
  echo "# Level balance"
  echo
  echo "Made by \`scripts/balance.sh --levels $levels --seeds $seeds\`: every level from a fresh"
  echo "folder, offline, $seeds tries (seeds 1 to $seeds) by each skill of the bot. A skill is a"
  echo "reaction time from the moment a gap is safe to the tap, with a seeded scatter:"
  for s in "${skills[@]}"; do
    set -- $s
    echo "- **$1**: $2 s ± $3 s"
  done
  echo
  echo "Clear rate: the share of tries that cleared the level. Time: the median seconds of"
  echo "play (start gate to popup) of the clears; dollars: the median the level paid (its cars"
  echo "and pickups). Levels 21 to 99 repeat the rows of 21 to 30 by the last digit."
  echo
  echo "![Clear rate by level, one line per skill](balance.png)"
  echo
  printf '| level | speed | junctions × cars |'
  for n in $names; do printf ' %s |' "$n"; done
  echo ' time to clear (s) | dollars |'
  printf '|---|---|---|'
  for n in $names; do printf -- '---|'; done
  echo '---|---|'
  while read -r level rest; do
    read -r speed junctions cars <<<"$(row "$level")"
    set -- $rest
    printf '| %s | %s | %s × %s |' "$level" "$speed" "$junctions" "$cars"
    for n in $names; do printf ' %.0f %% |' "$1"; shift; done
    echo " $1 | $2 |"
  done <"$work/levels.txt"
} >"$out/balance.md"

{
  echo "set terminal pngcairo size 1200,600 font 'DejaVu Sans,11'"
  echo "set output '$out/balance.png'"
  echo "set title 'Clear rate by level ($seeds tries a level and skill)'"
  echo "set xlabel 'level'; set ylabel 'cleared (%)'"
  echo "set yrange [0:105]; set xrange [0.5:$levels.5]; set xtics 1; set grid"
  echo "set key outside right"
  printf "plot"
  i=2
  for n in $names; do
    printf " '%s' using 1:%d with linespoints lw 2 pt 7 title '%s'," "$work/levels.txt" "$i" "$n"
    i=$((i + 1))
  done
  echo
} | sed 's/,$//' | gnuplot

echo "wrote $out/balance.md and $out/balance.png ($(wc -l <"$work/tries.txt") tries)"
