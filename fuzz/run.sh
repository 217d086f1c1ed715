#!/bin/sh
# Runs every fuzz target for a fixed number of executions, one after another, and prints a
# table: target, executions, coverage, crashes. Findings go to BUILD/fuzz-artifacts/TARGET/.
#   fuzz/run.sh BUILD_DIR RUNS [TARGET...]
# FUZZ_SECONDS=N stops each target after N seconds even when it has not done RUNS.
set -u
build=$1
runs=$2
shift 2
targets=${*:-"bitmaps demos boards saved_games player_files record_files map_colours pictures content_sources tiled_maps board_reads save_reads record_reads"}
seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
logs=$build/fuzz-logs
mkdir -p "$corpus" "$artifacts" "$logs"
"$build/bin/vz_fuzz_seeds" "$seeds" "$build" "$(dirname "$0")/.." >/dev/null || exit 1
# The targets write their inputs as files: in memory where the system offers it, as writes
# to a disk cost more than most inputs' runs.
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp:print_suppressions=0
table=$(printf '%-16s %12s %9s %8s %9s\n' target executions coverage crashes seconds)
failed=0
for t in $targets; do
  mkdir -p "$corpus/$t" "$artifacts/$t" "$seeds/$t"
  # Slow inputs are noted by libFuzzer too; only crashes, leaks, timeouts and memory limits count.
  findings() { ls "$artifacts/$t" | grep -v '^slow-unit-' | wc -l; }
  before=$(findings)
  start=$(date +%s)
  # The targets that drive one long-lived game skip the leak check after each input: the game
  # keeps what it loaded, and scanning its whole heap every time halves their speed. Leaks
  # still show at the end of the run, and a growing one hits the memory limit.
  case $t in
    bitmaps|demos|content_sources|tiled_maps) leaks=1 ;;
    *) leaks=0 ;;
  esac
  nice -n 10 "$build/bin/vz_fuzz_$t" -runs="$runs" -max_total_time="${FUZZ_SECONDS:-0}" -timeout=20 -rss_limit_mb=3072 -detect_leaks=$leaks \
    -print_final_stats=1 -artifact_prefix="$artifacts/$t/" "$corpus/$t" "$seeds/$t" \
    >"$logs/$t.log" 2>&1
  status=$?
  seconds=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$logs/$t.log" | tail -1 | cut -d' ' -f2)
  crashes=$(( $(findings) - before ))
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes="exit $status"; fi
  [ "$crashes" != 0 ] && failed=1
  table="$table
$(printf '%-16s %12s %9s %8s %9s' "$t" "${execs:-?}" "${cov:-?}" "$crashes" "$seconds")"
  echo "$t done: ${execs:-?} executions, coverage ${cov:-?}, crashes $crashes (log: $logs/$t.log)"
done
echo
echo "$table"
exit $failed
