#!/bin/bash
# Runs cmake/rerun_after_leak_scan_crash.sh on stand-in test programs whose
# output and exit are scripted, and checks its verdict and whether it ran the
# program a second time.
script=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-in prints the given lines, counts its runs in $work/runs and, on
# its first run, fails with the leak checker's crash on stderr; a second run
# passes.
cat > "$work/program" <<'PROGRAM'
#!/bin/bash
runs=$(( $(cat "$RUNS" 2>/dev/null || echo 0) + 1 ))
echo "$runs" > "$RUNS"
[ "$runs" -gt 1 ] && exit 0
printf '%b' "$LINES"
echo "Tracer caught signal 11: addr=0x0" >&2
echo "==1==LeakSanitizer has encountered a fatal error." >&2
exit 1
PROGRAM
chmod +x "$work/program"

# case: lines, expected status, expected runs
check() {
    local name=$1 lines=$2 status=$3 runs=$4
    rm -f "$work/runs"
    RUNS="$work/runs" LINES="$lines" "$script" "$work/program" > /dev/null 2>&1
    local got=$?
    local ran
    ran=$(cat "$work/runs")
    if [ "$got" -ne "$status" ] || [ "$ran" -ne "$runs" ]; then
        echo "FAIL $name: status $got (expected $status), runs $ran (expected $runs)"
        failures=$((failures + 1))
    fi
}

check "qt all passed" 'Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms\n' 0 2
check "qt later class failed" \
    'Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms\nTotals: 1 passed, 2 failed, 0 skipped, 0 blacklisted, 5ms\n' 1 1
check "qt earlier class failed" \
    'Totals: 1 passed, 2 failed, 0 skipped, 0 blacklisted, 5ms\nTotals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms\n' 1 1
check "qt ten failed" 'Totals: 3 passed, 10 failed, 0 skipped, 0 blacklisted, 5ms\n' 1 1
check "gtest passed" '[  PASSED  ] 4 tests.\n' 0 2
check "gtest failed" '[  PASSED  ] 3 tests.\n[  FAILED  ] 1 test, listed below:\n' 1 1
check "no verdict" 'Segmentation fault\n' 1 1

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures != 0))
