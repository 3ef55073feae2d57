#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS [TARGET...]: fuzzes each libFuzzer program <build>/Fuzz<Name> (all of
# them without names) for SECONDS from its seed corpus and saved crash inputs (<build>/Fuzz/Corpus
# and Crashes, written by scripts/fuzz-seeds.py at build time), one after the other. New inputs
# go to <build>/Fuzz/Work/<Name>, faults to <build>/Fuzz/Findings/<Name>-*; each target's
# executions, coverage and outcome are printed, and the script fails when any target found a
# fault. A fault's input (crash, hang, leak, excess memory) is minimised for up to
# FUZZ_MINIMIZE_SECONDS (20) and kept in the tree as Tests/Fuzz/Crashes/<Name>-found-<digest>.hex,
# which the FuzzReplay.<Name> test of every build replays from then on.
set -uo pipefail
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz="$build/Fuzz"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$build"/Fuzz?*; do
    [ -x "$exe" ] && [ -f "$exe" ] && names+=("$(basename "$exe" | sed 's/^Fuzz//')")
  done
fi
# A hang is an input that takes over 10 s; an allocation over the limit is a fault of its own.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=0:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/Tests/TestSupport/LeakSuppressions.txt}
# Minimises the fault's input where libFuzzer can (by running it again: a hang or a leak may not
# shrink and is then kept whole) and writes it as hex text below Tests/Fuzz/Crashes, its fault
# in the comment, for the replay tests (scripts/fuzz-seeds.py reads the format).
keep() {
  local name=$1 artifact=$2 reason=$3 small="$2.minimised"
  if "$build/Fuzz$name" -minimize_crash=1 -max_total_time="${FUZZ_MINIMIZE_SECONDS:-20}" -timeout=10 -rss_limit_mb=2560 \
      -malloc_limit_mb=1024 -close_fd_mask=1 \
      -exact_artifact_path="$small" "$artifact" >"$artifact.minimise.log" 2>&1 && [ -s "$small" ]; then
    artifact=$small
  fi
  local digest out
  digest=$(sha1sum "$artifact" | cut -c1-10)
  out="$root/Tests/Fuzz/Crashes/$name-found-$digest.hex"
  {
    echo "# Found by make fuzz on $(date -u +%Y-%m-%d): $reason"
    echo "# (log: $fuzz/Findings/$name.log). Mend the reader, then name this file after what it shows."
    od -An -tx1 -v "$artifact" | sed 's/^ //'
  } >"$out"
  echo "fuzz:   kept as ${out#$root/}; FuzzReplay.$name replays it"
}

failed=0
for name in "${names[@]}"; do
  mkdir -p "$fuzz/Work/$name" "$fuzz/Findings" "$fuzz/Corpus/$name" "$fuzz/Crashes/$name"
  log="$fuzz/Findings/$name.log"
  # The targets' own printing (the image libraries' messages) would be most of the time spent.
  "$build/Fuzz$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=1024 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$fuzz/Findings/$name-" \
    "$fuzz/Work/$name" "$fuzz/Corpus/$name" "$fuzz/Crashes/$name" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ -z "$runs" ]; then
    runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  fi
  seeds=$(find "$fuzz/Corpus/$name" "$fuzz/Crashes/$name" -type f | wc -l)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //')
  if [ $rc -eq 0 ]; then
    echo "fuzz: $name: $seeds seeds, ${runs:-0} executions in $seconds s, ${edges:-0} edges, clean"
  else
    failed=1
    artifact=$(grep -o "Test unit written to .*" "$log" | tail -n 1 | sed 's/Test unit written to //')
    reason=$(grep -m 1 -o "ERROR: [A-Za-z]*Sanitizer: [^ ]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*" "$log")
    echo "fuzz: $name: $seeds seeds, ${runs:-0} executions, ${edges:-0} edges, FAULT ${reason:-exit $rc}: ${artifact:-see $log} (log $log)"
    if [ -n "$artifact" ] && [ -f "$artifact" ]; then
      keep "$name" "$artifact" "${reason:-exit $rc}"
    fi
  fi
done
exit $failed
