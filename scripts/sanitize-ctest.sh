#!/usr/bin/env bash
# ctest for the sanitizer build, run in the build folder with ctest's own arguments. The leak
# check at a test process's exit stops every thread through a tracer of its own, and on some
# machines that tracer crashes ("LeakSanitizer has encountered a fatal error") after the tests
# themselves have passed. Such a test runs again, twice at most with the leak check and then once
# without it, said in the log; any other failure fails at once.
set -uo pipefail

ctest "$@"
status=$?
[ "$status" -eq 0 ] && exit 0

log=Testing/Temporary/LastTest.log
failed_list=Testing/Temporary/LastTestsFailed.log
[ -f "$failed_list" ] && [ -f "$log" ] || exit "$status"

# The output ctest kept of one test: from its "Test: <name>" line to the next test's start.
test_output() {
  awk -v name="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { inside = (substr($0, index($0, "Test: ") + 6) == name) }
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { inside = 0 }
    inside' "$log"
}

# Every failure must be the tracer's alone: the tests passed and no other sanitizer report.
tracer_only() {
  local output
  output=$(test_output "$1")
  grep -q "LeakSanitizer has encountered a fatal error" <<<"$output" || return 1
  ! grep -q "\[  FAILED  \]\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer: detected\|runtime error:" <<<"$output"
}

names=$(cut -d: -f2- "$failed_list")
for name in $names; do
  if ! tracer_only "$name"; then
    echo "sanitize: $name failed on its own account"
    exit "$status"
  fi
done

for name in $names; do
  passed=0
  for attempt in 1 2; do
    echo "sanitize: the leak check's tracer crashed in $name; running it again ($attempt)"
    if ctest --output-on-failure --timeout 1200 -R "^${name//./\\.}\$"; then
      passed=1
      break
    fi
    tracer_only "$name" || exit 1
  done
  if [ "$passed" -eq 0 ]; then
    echo "sanitize: the leak check cannot run in $name on this machine; its tests run without it"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      ctest --output-on-failure --timeout 1200 -R "^${name//./\\.}\$" || exit 1
  fi
done
exit 0
