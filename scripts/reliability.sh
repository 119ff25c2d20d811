#!/usr/bin/env bash
# Measures how well the save holds up, as docs/reliability.md reports it: SIGKILLs at random
# moments and during the payout count, damaged files, stored values at their limits, faults of
# the environment, fuzzing of the script and option parsers, and a bot soak under ASan/UBSan
# across every ad mode and viewer. Each figure is printed as "N tried, M lost or crashed".
#
#   scripts/reliability.sh [SECONDS]    # about SECONDS of wall time in all (default 60)
#
# Runs the asan build of the game. The faults that need root (another user's files, a full
# disk) are skipped without it. Exits 1 when anything was lost or crashed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

budget=${1:-60}
if ! [[ "$budget" =~ ^[0-9]+$ ]] || ((budget < 20)); then
  echo "usage: $0 [SECONDS]   (20 or more; default 60)" >&2
  exit 2
fi

./scripts/deps.sh
jobs=$(nproc)
cmake --preset asan >/dev/null && cmake --build --preset asan -j "$jobs" --target crossway >/dev/null ||
  { echo "reliability: the asan build failed" >&2; exit 1; }
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" >/dev/null ||
  { echo "reliability: the fuzz build failed" >&2; exit 1; }
game=$root/build/asan/src/crossway
fuzzers=$root/build/fuzz/fuzz

work=$(mktemp -d /tmp/crossway-reliability-XXXXXX)
chmod 755 "$work"  # the faults played as another user reach their folders through it
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  chmod -R u+rwX "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
results=$work/results
mkdir -p "$results"
cc -shared -fPIC -O2 -o "$work/eio.so" scripts/reliability/eio_preload.c -ldl

now_ms() { date +%s%3N; }
start=$(now_ms)
deadline() { echo $((start + $1 * budget * 10)); }  # $1: percent of the budget
# Quiet sanitizer output goes to the run's own stderr file; a leak is not a lost save.
export ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0
export SDL_AUDIODRIVER=dummy

# One result line per case: "ok NAME" or "lost NAME: why" / "crashed NAME: why".
record() { echo "$2 $3${4:+: $4}" >>"$results/$1"; }

# Stored int of a key, read without writing; empty when absent.
stored() { sqlite3 -readonly "$1/prefs.db" "SELECT ival FROM prefs WHERE key='$2'" 2>/dev/null; }
intact() { [ "$(sqlite3 -readonly "$1/prefs.db" 'PRAGMA integrity_check' 2>&1)" = ok ]; }
# A sanitizer report, or the program dying of a signal other than our SIGKILL.
crashed() { grep -qE 'runtime error|AddressSanitizer|UndefinedBehaviorSanitizer|terminate called' "$1"; }

# The base save: level 3, 30 dollars, played by the bot.
base=$work/base
"$game" --headless --autoplay --levels 2 --ads nofill --data-dir "$base" >/dev/null 2>"$work/base.err" ||
  { echo "reliability: could not make the base save" >&2; cat "$work/base.err" >&2; exit 1; }
fresh() { rm -rf "$1"; cp -a "$base" "$1"; }

# --- Background: fuzzing and the sanitizer soak, while the kills run in front -------------

fuzz_seconds=$((budget * 80 / 100))
for f in script options; do
  mkdir -p "$work/corpus-$f"
  ( "$fuzzers/crossway_fuzz_$f" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=1024 \
      -artifact_prefix="$work/fuzz-$f-" "$work/corpus-$f" "fuzz/corpus/$f" >"$work/fuzz-$f.log" 2>&1
    echo $? >"$work/fuzz-$f.rc" ) &
done

modes=(fill nofill fail-open slow flaky)
viewers=(watch close-early never-close person)
soak_until=$(deadline 75)
soak_one() {  # mode viewer seed
  local dir=$work/soak-$1-$2-$3 err=$work/soak-$1-$2-$3.err rc
  "$game" --headless --autoplay --frames 2400 --seed "$3" --ads "$1" --ad-viewer "$2" \
    --data-dir "$dir" --report >"$dir.out" 2>"$err"
  rc=$?
  local levels
  levels=$(tail -n 1 "$dir.out" | grep -o '"outcomes":\[[^]]*\]' | grep -o '"' | wc -l)
  levels=$(( levels > 2 ? levels / 2 - 1 : 0 ))
  if [ "$rc" -ne 0 ] || crashed "$err"; then
    echo "crashed $1/$2/seed $3: exit $rc, $(grep -m1 -E 'runtime error|Sanitizer' "$err")" >>"$results/soak"
  else
    echo "ok $1/$2/seed $3 $levels" >>"$results/soak"
  fi
  rm -rf "$dir" "$dir.out" "$err"
}
export -f soak_one crashed
export game work results
(
  seed=1
  while [ "$(now_ms)" -lt "$soak_until" ]; do
    for m in "${modes[@]}"; do for v in "${viewers[@]}"; do echo "$m $v $seed"; done; done |
      xargs -P "$(( jobs > 6 ? jobs / 3 : 2 ))" -L 1 bash -c 'soak_one "$@"' _
    seed=$((seed + 1))
  done
) &
soak_pid=$!

# --- SIGKILL at random moments and during the payout count --------------------------------

# A stream plays on one folder, killing the game at random moments (or a moment into each
# payout count); after each kill the database must pass its integrity check and the level and
# money must be no lower than after the kill before.
kill_stream() {  # results-name folder until-ms
  local name=$1 dir=$2 until=$3 kills=0 level_was=3 money_was=30 pid rc err=$2.err out=$2.out
  fresh "$dir"
  while [ "$(now_ms)" -lt "$until" ] || [ $kills -lt 2 ]; do
    kills=$((kills + 1))
    : >"$out"
    if [ "$name" = kills ]; then
      "$game" --headless --autoplay --levels 100 --seed $kills --ads flaky --data-dir "$dir" \
        >/dev/null 2>"$err" &
      pid=$!
      sleep "$((RANDOM % 2)).$(printf %03d $((RANDOM % 1000)))"
    else
      stdbuf -oL "$game" --headless --autoplay --levels 100 --seed $kills --ads nofill \
        --data-dir "$dir" >"$out" 2>"$err" &
      pid=$!
      local give_up=$(( $(now_ms) + 20000 ))
      until grep -q 'claimed the dollars' "$out" || [ "$(now_ms)" -gt "$give_up" ]; do
        sleep 0.002
      done
      # The count runs for about 60 frames after the claim: some tens of milliseconds here.
      sleep "0.0$(printf %02d $((RANDOM % 80)))"
    fi
    kill -9 $pid 2>/dev/null
    { wait $pid; } 2>/dev/null
    rc=$?
    if crashed "$err" || { [ "$rc" -ne 137 ] && [ "$rc" -ne 0 ]; }; then
      record "$name" crashed "kill $kills" "exit $rc"; continue
    fi
    if ! intact "$dir"; then record "$name" lost "kill $kills" "integrity check failed"; continue; fi
    local level money
    level=$(stored "$dir" level); money=$(stored "$dir" money)
    if [ "${level:-0}" -lt "$level_was" ] || [ "${money:-0}" -lt "$money_was" ]; then
      record "$name" lost "kill $kills" \
        "went back from level $level_was, $money_was dollars to ${level:-none}, ${money:-none}"
      continue
    fi
    level_was=$level money_was=$money
    record "$name" ok "kill $kills"
  done
}
streams=()
for i in 1 2; do kill_stream kills "$work/kills-$i" "$(deadline 70)" & streams+=($!); done
kill_stream payout "$work/payout-1" "$(deadline 80)" & streams+=($!)

# --- Damaged files ---------------------------------------------------------------------

# Each case makes the folder, then says what must follow: "moved" (the damaged files go to
# prefs.db.corrupt-1, byte for byte) or "kept LEVEL" (nothing moved, the save opens at LEVEL).
# "<suffix> <md5>" of each non-empty file of a database: the file, its log and its journal.
snapshot() { for x in "" -wal -journal; do [ -s "$1$x" ] && echo "$x $(md5sum <"$1$x" | cut -c1-32)"; done; }
damaged() {  # name expect level make...
  local name=$1 expect=$2 level=$3 dir=$work/damaged
  shift 3
  rm -rf "$dir"; mkdir -p "$dir"
  "$@" "$dir"
  local before
  before=$(snapshot "$dir/prefs.db")
  "$game" --headless --start-scene 1 --frames 30 --data-dir "$dir" >/dev/null 2>"$dir.err"
  local rc=$?
  if [ $rc -ne 0 ] || crashed "$dir.err"; then record damaged crashed "$name" "exit $rc"; return; fi
  if ! intact "$dir"; then record damaged lost "$name" "the database fails its check"; return; fi
  if [ "$expect" = moved ]; then
    [ "$(snapshot "$dir/prefs.db.corrupt-1")" = "$before" ] ||
      { record damaged lost "$name" "not moved aside byte for byte"; return; }
  else
    ls "$dir" | grep -q corrupt && { record damaged lost "$name" "a good save was moved aside"; return; }
    [ "$(stored "$dir" level)" = "$level" ] ||
      { record damaged lost "$name" "level $(stored "$dir" level), not $level"; return; }
    if [ "$expect" = stale ] && ! ls "$dir" | grep -q 'stale-1'; then
      record damaged lost "$name" "the stray log was not kept"; return
    fi
  fi
  record damaged ok "$name"
}
make_garbage() { head -c 3000 /dev/urandom >"$1/prefs.db"; }
make_garbage_log() { make_garbage "$1"; head -c 5000 /dev/urandom >"$1/prefs.db-wal"; }
make_truncated() { cp "$base/prefs.db" "$1/"; truncate -s 5000 "$1/prefs.db"; }
make_bad_page() { cp "$base/prefs.db" "$1/"; printf '\xff\xff\xff\xff\xff\xff\xff\xff' |
  dd of="$1/prefs.db" bs=1 seek=4096 conv=notrunc status=none; }
make_bad_header() { cp "$base/prefs.db" "$1/"; printf 'SQLite format 9\0' |
  dd of="$1/prefs.db" bs=1 seek=0 conv=notrunc status=none; }
make_foreign() { sqlite3 "$1/prefs.db" "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('x')"; }
make_real_column() { sqlite3 "$1/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival REAL, sval TEXT) WITHOUT ROWID; INSERT INTO prefs VALUES ('level', 0, 3, NULL)"; }
make_text_column() { sqlite3 "$1/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival TEXT, sval TEXT) WITHOUT ROWID"; }
make_hot_journal() { : >"$1/prefs.db"; { printf '\xd9\xd5\x05\xf9\x20\xa1\x63\xd7'; head -c 504 /dev/zero; } >"$1/prefs.db-journal"; }
make_lone_wal() { head -c 4152 /dev/urandom >"$1/prefs.db-wal"; }
make_empty_beside_wal() { : >"$1/prefs.db"; head -c 4152 /dev/urandom >"$1/prefs.db-wal"; }
make_empty() { : >"$1/prefs.db"; }
# A writer killed with commits only in its log, then the log's last frame torn in half.
make_hot_wal() {
  cp "$base/prefs.db" "$1/"
  # The sqlite3 shell folds its log in when it closes: it is killed before it can.
  { timeout -s KILL 5 sqlite3 "$1/prefs.db" "UPDATE prefs SET ival=7 WHERE key='level';" \
    ".shell kill -9 \$PPID" >/dev/null 2>&1; } 2>/dev/null
}
make_torn_wal() {
  make_hot_wal "$1"
  local size
  size=$(stat -c %s "$1/prefs.db-wal")
  [ "$size" -gt 100 ] && truncate -s $((size - 2000)) "$1/prefs.db-wal"
}
damaged "garbage" moved - make_garbage
damaged "garbage with its log" moved - make_garbage_log
damaged "truncated" moved - make_truncated
damaged "a damaged page" moved - make_bad_page
damaged "a damaged header" moved - make_bad_header
damaged "someone else's prefs table" moved - make_foreign
damaged "an int column declared REAL" moved - make_real_column
damaged "an int column declared TEXT" moved - make_text_column
damaged "empty database beside a hot journal (killed first creation)" kept 1 make_hot_journal
damaged "write-ahead log with no database" stale 1 make_lone_wal
damaged "write-ahead log beside an empty database" stale 1 make_empty_beside_wal
damaged "empty file" kept 1 make_empty
damaged "hot write-ahead log of a killed writer" kept 7 make_hot_wal
damaged "write-ahead log torn in its last frame" kept 3 make_torn_wal

# --- Stored values at their limits ---------------------------------------------------------

export -f record stored intact
bad_value() {  # key value(SQL literal) kind
  local dir=$work/bad-$1-$2-${3:-0} err
  rm -rf "$dir"; cp -a "$work/base" "$dir"
  err=$dir.err
  local kind=${3:-0} col=ival value=$2
  if [ "$kind" = 1 ]; then col=sval value="'${2#EMPTY}'"; fi
  sqlite3 "$dir/prefs.db" "INSERT INTO prefs (key, kind, $col) VALUES ('$1', $kind, $value) ON CONFLICT (key) DO UPDATE SET kind=excluded.kind, ival=excluded.ival, sval=excluded.sval"
  local level0 money0
  level0=$(stored "$dir" level); money0=$(stored "$dir" money)
  level0=${level0:-0} money0=${money0:--1}  # a string where an int belongs: nothing to compare
  "$game" --headless --autoplay --levels 1 --frames 4000 --ads fill --data-dir "$dir" --report \
    >"$dir.out" 2>"$err"
  local rc=$?
  local level1 money1
  level1=$(stored "$dir" level); money1=$(stored "$dir" money)
  level1=${level1:-0} money1=${money1:--1}
  if crashed "$err" || { [ $rc -ne 0 ] && [ $rc -ne 1 ]; }; then
    record bad crashed "$1=$2" "exit $rc, $(grep -m1 -E 'runtime error|Sanitizer' "$err")"
  elif ! intact "$dir"; then
    record bad lost "$1=$2" "the database fails its check"
  elif [ "$level0" -ge 1 ] && [ "$level1" -lt "$level0" ]; then
    record bad lost "$1=$2" "level went from $level0 to $level1"
  elif [ "$money0" -ge 0 ] && [ "$money1" -lt "$money0" ]; then
    record bad lost "$1=$2" "money went from $money0 to $money1"
  else
    record bad ok "$1=$2"
  fi
  rm -rf "$dir" "$dir.out" "$err"
}
export -f bad_value
max=2147483647 min=-2147483648
{
  for v in $min -1 0 $((max - 1)) $max; do echo "level $v"; done
  for v in $min -1 $((max - 20)) $((max - 1)) $max; do echo "money $v"; done
  for k in needDlrVal adDlrVal; do for v in $min -5 0 $max; do echo "$k $v"; done; done
  for k in rwdInt instaTap unlockLvlPref cCrntPage; do for v in $min -1 11 $max; do echo "$k $v"; done; done
  for k in forSound forMusic forVibration Lalalala Temp_Music; do for v in $min 2 $max; do echo "$k $v"; done; done
  for v in x 99999999999999999999 -1 EMPTY; do echo "NEXT_DAILY_REWARD_TIME $v 1"; done
  for v in car99 x; do echo "recentCar $v 1"; done
  echo "level three 1"
  echo "money lots 1"
} | xargs -P "$(( jobs > 4 ? jobs / 2 : 2 ))" -L 1 bash -c 'bad_value "$@"' _

# --- Faults of the environment -----------------------------------------------------------

# Each case runs the game on a copy of the base save under one fault. It must never move or
# shrink the save: no prefs.db.corrupt-*, the database intact, level and money never below the
# base's; a run that could not save says so and exits 3; one that saved in the end exits 0
# with the file holding what the run reported.
is_root=0
[ "$(id -u)" -eq 0 ] && is_root=1
as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$@"; }
env_check() {  # name dir rc err out
  local name=$1 dir=$2 rc=$3 err=$4 out=$5
  if crashed "$err" || { [ "$rc" -ne 0 ] && [ "$rc" -ne 3 ]; }; then
    record env crashed "$name" "exit $rc"; return
  fi
  if ls "$dir" | grep -q 'corrupt'; then record env lost "$name" "the save was moved aside"; return; fi
  if ! intact "$dir"; then record env lost "$name" "the database fails its check"; return; fi
  local level money
  level=$(stored "$dir" level); money=$(stored "$dir" money)
  if [ "${level:-0}" -lt 3 ] || [ "${money:-0}" -lt 30 ]; then
    record env lost "$name" "the save went back to level ${level:-none}, ${money:-no} dollars"; return
  fi
  local how="exit 0, nothing lost"
  grep -q 'works again' "$err" && how="exit 0, writes failed, then all saved once the fault went"
  if [ "$rc" -eq 3 ]; then
    grep -q 'crossway: progress \(was not saved\|cannot be saved\)' "$err" ||
      { record env lost "$name" "exit 3 without saying why"; return; }
    how="exit 3, told: $(grep -m1 -o 'preferences: [^;]*' "$err" | sed "s|$work/[^']*|...|; s/^preferences: //" | cut -c1-100)"
  else
    local said_level said_money
    said_level=$(tail -n 1 "$out" | grep -o '"level":[-0-9]*' | cut -d: -f2)
    said_money=$(tail -n 1 "$out" | grep -o '"money":[-0-9]*' | cut -d: -f2)
    if [ "$said_level" != "$level" ] || [ "$said_money" != "$money" ]; then
      record env lost "$name" "exit 0 but the file holds level $level, $money dollars; the run had $said_level, $said_money"
      return
    fi
  fi
  record env ok "$name" "$how"
}
env_cases=0 env_pids=()
env_case() {  # name setup-function [runner...]
  env_cases=$((env_cases + 1))
  ( env_one "$env_cases" "$@" ) &
  env_pids+=($!)
}
env_one() {  # number name setup-function [runner...]
  local name=$2 setup=$3 dir=$work/env-$1
  shift 3
  fresh "$dir"
  $setup "$dir"
  "$@" "$game" --headless --autoplay --levels 2 --frames 6000 --ads nofill --data-dir "$dir" \
    --report >"$dir.out" 2>"$dir.err"
  local rc=$?
  undo_${setup} "$dir" 2>/dev/null
  env_check "$name" "$dir" "$rc" "$dir.err" "$dir.out"
}
fd_limit() { local n=$1; shift; bash -c 'ulimit -n '"$n"'; exec "$@"' _ "$@"; }
no_setup() { :; }
wal_dir() { mkdir "$1/prefs.db-wal"; }
undo_wal_dir() { rmdir "$1/prefs.db-wal"; }
# With fewer handles the sanitizers' own runtime fails (it checks memory through a pipe), and
# with more the store opens: 5 leaves it none for its log.
env_case "out of file handles (ulimit -n 5)" no_setup fd_limit 5
env_case "a directory named prefs.db-wal" wal_dir
env_case "I/O errors on every write to the save" no_setup env LD_PRELOAD="$work/eio.so"
env_case "I/O errors on 30 writes during play" no_setup env LD_PRELOAD="$work/eio.so" \
  CROSSWAY_EIO_AFTER=12 CROSSWAY_EIO_FOR=30
if [ $is_root -eq 1 ]; then
  ro_folder() { chown -R 65534:65534 "$1"; chmod 555 "$1"; }
  undo_ro_folder() { chmod 755 "$1"; chown -R 0:0 "$1"; }
  ro_file() { chown -R 65534:65534 "$1"; chmod 444 "$1/prefs.db"; }
  undo_ro_file() { chmod 644 "$1/prefs.db"; chown -R 0:0 "$1"; }
  no_access() { chown -R 65534:65534 "$1"; chmod 000 "$1/prefs.db"; }
  undo_no_access() { chmod 644 "$1/prefs.db"; chown -R 0:0 "$1"; }
  others_logs() {
    chown -R 65534:65534 "$1"
    { timeout -s KILL 5 sqlite3 "$1/prefs.db" "SELECT 1 FROM prefs;" ".shell kill -9 \$PPID" \
      >/dev/null 2>&1; } 2>/dev/null
    chown 0:0 "$1"/prefs.db-*; chmod 644 "$1"/prefs.db-*
  }
  undo_others_logs() { chown -R 0:0 "$1"; }
  env_case "a read-only folder" ro_folder as_other
  env_case "a read-only database file" ro_file as_other
  env_case "no permission on the database file" no_access as_other
  env_case "its -wal and -shm owned by another user" others_logs as_other
  # A tiny filesystem: full from the start, and filled during play then freed.
  disk=$work/disk
  mkdir -p "$disk"
  if mount -t tmpfs -o size=128k tmpfs "$disk" 2>/dev/null; then
    mounts+=("$disk")
    fill() { while dd if=/dev/zero of="$disk/filler$RANDOM" bs=4k count=64 status=none 2>/dev/null; do :; done; }
    full_case() {  # name when-full(before|during) free-after-seconds
      rm -rf "${disk:?}"/*
      cp "$base/prefs.db" "$disk/"
      [ "$2" = before ] && fill
      rm -f "$work/stop-filling"
      ( [ "$2" = during ] && { sleep 0.5; fill; }
        local free_at=$(( $(now_ms) + $3 * 1000 ))
        while [ ! -e "$work/stop-filling" ] && [ "$(now_ms)" -lt "$free_at" ]; do sleep 0.05; done
        rm -f "$disk"/filler* ) </dev/null >/dev/null 2>&1 &
      local filler=$!
      "$game" --headless --autoplay --levels 3 --frames 9000 --ads nofill --data-dir "$disk" \
        --report >"$work/full.out" 2>"$work/full.err"
      local rc=$?
      touch "$work/stop-filling"
      wait "$filler"
      rm -f "$disk"/filler*
      env_check "$1" "$disk" "$rc" "$work/full.err" "$work/full.out"
    }
    wait "${env_pids[@]}"  # the other cases first: a full disk is timed by the clock
    full_case "a full disk at the start, freed during play" before 1
    full_case "a disk that fills during play, then frees" during 1
    full_case "a full disk for the whole run" before 60
  else
    record env skipped "a full disk" "could not mount a small tmpfs"
  fi
else
  record env skipped "another user's files, a full disk" "need root"
fi

# --- Gather ------------------------------------------------------------------------------

wait "$soak_pid" "${streams[@]}"
wait
for f in script options; do
  runs=$(grep -o 'Done [0-9]* runs' "$work/fuzz-$f.log" | grep -o '[0-9]*' | tail -n 1)
  rc=$(cat "$work/fuzz-$f.rc" 2>/dev/null || echo 1)
  if [ "$rc" -eq 0 ]; then
    echo "ok fuzz $f ${runs:-0}" >>"$results/fuzz"
  else
    echo "crashed fuzz $f: exit $rc, see $(ls "$work"/fuzz-$f-* 2>/dev/null | head -n 1)" >>"$results/fuzz"
    tail -n 30 "$work/fuzz-$f.log" >&2
  fi
done

failed=0
line() {  # title file [show-every-case]
  local f=$results/$2
  local tried lost skipped
  tried=$(grep -cv '^skipped' "$f" 2>/dev/null); tried=${tried:-0}
  lost=$(grep -cE '^(lost|crashed)' "$f" 2>/dev/null); lost=${lost:-0}
  printf '%-52s %s tried, %s lost or crashed\n' "$1:" "$tried" "$lost"
  if [ -n "${3:-}" ]; then sed 's/^/    /' "$f"; else
    grep -E '^(lost|crashed|skipped)' "$f" 2>/dev/null | sed 's/^/    /'; fi
  [ "$lost" -eq 0 ] || failed=1
}
echo
echo "reliability, $budget s budget, $(( ($(now_ms) - start) / 1000 )) s taken:"
line "SIGKILL at random moments" kills
line "SIGKILL during the payout count" payout
line "damaged files" damaged all
line "stored values at their limits (bot plays a level)" bad
line "faults of the environment" env all
soak_runs=$(grep -c '' "$results/soak" 2>/dev/null || echo 0)
soak_levels=$(awk '$1=="ok"{n+=$NF} END{print n+0}' "$results/soak" 2>/dev/null)
soak_bad=$(grep -c '^crashed' "$results/soak" 2>/dev/null); soak_bad=${soak_bad:-0}
printf '%-52s %s tried (%s runs of 2400 frames), %s lost or crashed\n' \
  "ASan/UBSan bot soak, every ad mode and viewer, levels:" "$soak_levels" "$soak_runs" "$soak_bad"
grep '^crashed' "$results/soak" 2>/dev/null | sed 's/^/    /'
[ "$soak_bad" -eq 0 ] || failed=1
for f in script options; do
  runs=$(awk -v f="$f" '$2=="fuzz" && $3==f {print $4}' "$results/fuzz")
  bad=$(grep -c "^crashed fuzz $f" "$results/fuzz")
  printf '%-52s %s tried, %s lost or crashed\n' "libFuzzer, the $f parser, inputs:" "${runs:-0}" "$bad"
  [ "$bad" -eq 0 ] || failed=1
done
exit $failed
