#!/usr/bin/env bash
# The include check of cmake/check_includes.cmake on a small tree of its own:
# an include of a subsystem above, written with quotes or angle brackets,
# stops it; includes of the subsystem itself, of those below it and of
# system headers pass.
# Arguments: <path-to-nolk> <source-dir>.
set -u
check="$2/cmake/check_includes.cmake"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/src/table" "$work/src/flow" "$work/src/dos"
run() {  # <file contents> -> the check's exit status, its output in $work/out
  printf '%s\n' "$1" >"$work/src/table/probe.cpp"
  cmake -DSUBSYSTEM=table -DALLOWED=dos -DSOURCE_DIR="$work/src" -DSTAMP="$work/stamp" \
        -P "$check" >"$work/out" 2>&1
}

for line in '#include "flow/program.h"' '#include <flow/program.h>' '#  include <flow/program.h>'; do
  if run "$line"; then fail "passed: $line"; fi
  grep -q 'includes "flow/program.h"' "$work/out" || fail "no offence named for: $line"
done
for line in '#include "table/table.h"' '#include <dos/paths.h>' '#include <sys/stat.h>' \
            '#include <string>' '#include "probe.h"'; do
  run "$line" || fail "refused: $line ($(cat "$work/out"))"
done

[ "$failures" = 0 ] && echo "include check: all cases hold"
exit "$failures"
