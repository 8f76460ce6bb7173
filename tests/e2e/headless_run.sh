#!/usr/bin/env bash
# The host options of the nolk binary: --help, --version, faulty command
# lines, and a headless run whose keys run out (exit status 3, a snapshot
# for Snap and one at the end, each 25 lines of 80 characters and "----").
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("$nolk" --version); status=$?
[ "$status" = 0 ] || fail "--version exit status $status"
[[ "$out" =~ ^nolk\ [0-9]+\.[0-9]+ ]] || fail "--version prints '$out'"

out=$("$nolk" --help); status=$?
[ "$status" = 0 ] || fail "--help exit status $status"
[[ "$out" == *"--keys-file"* && "$out" == *"--screen"* ]] || fail "--help prints '$out'"

# Faulty host options end with status 2 and a message, before any screen.
while IFS='|' read -r label args; do
  [ -n "$label" ] || continue
  eval "set -- $args"
  err=$("$nolk" "$@" 2>&1 >/dev/null </dev/null); status=$?
  [ "$status" = 2 ] || fail "$label: exit status $status"
  [ -n "$err" ] || fail "$label: no message"
done <<CASES
value missing|--keys
both key sources|--keys F1 --keys-file k
key file missing|--keys-file "$tmp/geen.txt"
unclosed quote|--keys '"abc'
screen file in a missing directory|--keys F1 --screen "$tmp/geen/s.txt"
no terminal and no keys|
CASES

# An unknown "--" option is named, with a pointer to --help, before any
# terminal or key script is touched.
while IFS='|' read -r label option args; do
  [ -n "$label" ] || continue
  eval "set -- $args"
  err=$("$nolk" "$@" 2>&1 >/dev/null </dev/null); status=$?
  [ "$status" = 2 ] || fail "$label: exit status $status"
  [[ "$err" == *"$option"* && "$err" == *"nolk --help"* ]] || fail "$label: message '$err'"
done <<CASES
a typo of --new-config|--new-confg|--new-confg LEEG.DBF
after a headless start|--onbekend|--keys Esc DEMO --onbekend
--cp437 without --new-config|--cp437|--cp437 LEEG.DBF
CASES

# The keys run out: status 3 after the last snapshot.
cd "$tmp" || exit 1
"$nolk" --keys "Snap" --screen "$tmp/screen.txt" --trace "$tmp/trace.txt" </dev/null >/dev/null 2>&1
status=$?
[ "$status" = 3 ] || fail "keys run out: exit status $status"
[ -f "$tmp/trace.txt" ] || fail "no trace file"
separators=$(grep -c '^----$' "$tmp/screen.txt")
[ "$separators" = 2 ] || fail "expected 2 snapshots (Snap and the end), found $separators"
lines=0
while IFS= read -r line; do
  lines=$((lines + 1))
  [ "$line" = "----" ] && continue
  width=$(printf '%s' "$line" | wc -m)
  [ "$width" = 80 ] || fail "snapshot line $lines has $width characters"
done <"$tmp/screen.txt"
[ "$lines" = 52 ] || fail "snapshot file has $lines lines, expected 2 x 26"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "host options: all checks passed"
