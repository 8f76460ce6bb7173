#!/usr/bin/env bash
# Viewing the demo on a read-only file system: a tmpfs in a mount namespace
# of its own, filled and given built indexes while writable, then remounted
# read-only. Browsing, searching on two indexes and Einde show no write
# message, and every file stays byte for byte the same, modification time
# included. Needs root and mount namespaces; says SKIP without them.
# Arguments: <path-to-nolk> <source-dir>.
set -u
if [ "${NOLK_READ_ONLY_NAMESPACE:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ]; then echo "SKIP: a read-only mount needs root"; exit 0; fi
  if ! command -v unshare >/dev/null; then echo "SKIP: unshare is not installed"; exit 0; fi
  if ! unshare -m true 2>/dev/null; then echo "SKIP: no mount namespace here"; exit 0; fi
  NOLK_READ_ONLY_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi
nolk="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source_dir="$(cd "$2" && pwd)"
tmp=$(mktemp -d)
share="$tmp/share"
trap 'cd /; umount "$share" 2>/dev/null; rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$share"
mount -t tmpfs -o size=64m nolk-share "$share" || { echo "FAIL: no tmpfs mount"; exit 1; }
cp "$source_dir"/examples/DEMO.{DEF,CFG,DBF,DBT} "$source_dir"/examples/BRIEF*.TXT "$share/"
cd "$share" || exit 1
export NOLK_CLOCK="1990-10-24 09:05:03"
unset NOLK_WPSHELL NOLK_NETSHELL ZR

run() {  # run <keys> <screen file>: one session on the demo
  env -u NOLK_LPT1 "$nolk" --keys "$1" --screen "$2" DEMO </dev/null >/dev/null 2>&1
}

# The indexes are built while the share is still writable.
run "F7 F7" "$tmp/build.txt" || fail "building the indexes: status $?"
for index in DEMO.I76 DEMO.IX6 DEMO.IX8; do
  [ -s "$index" ] || fail "no index $index was built"
done
# Each file: its name, its bytes' checksum and its modification time.
state() { for f in *; do echo "$f $(sha256sum <"$f" | cut -c1-64) $(stat -c %y "$f")"; done; }
before=$(state)

mount -o remount,ro "$share" || { echo "FAIL: no read-only remount"; exit 1; }
touch "$share/probe" 2>/dev/null && fail "the share is still writable"

# A write-protected disk: reading the configuration tests the write rights
# of the table's directory, which asks the retry question once ("A" gives
# up: no rights). Then browse, search on ZOEKNAAM and (Tab) on PLAATS,
# browse again, and Einde.
run "Snap A PgDn Down Up Snap F2 B Enter Snap F2 Tab R Enter Snap End Home PgDn Snap F7 F7" \
  "$tmp/screen.txt"
status=$?
[ "$status" = 0 ] || fail "the viewing session ended with status $status"
writes='Schrijven naar|Cre.er |Schijf beveiligd|niet toegestaan|Opnieuw of Afbreken'
rights='Test schrijfrechten: Schijf beveiligd. Opnieuw of Afbreken ? (O/A) O'
# The question of the write-rights test is on the first snapshot only.
awk -v RS='----\n' 'NR == 1' "$tmp/screen.txt" | grep -q -F "$rights" ||
  fail "no write-rights question at the start"
awk -v RS='----\n' 'NR > 1' "$tmp/screen.txt" | grep -E "$writes" | sort -u >"$tmp/writes.txt"
# Viewing writes nothing: an index header written back at its close fails
# here as "Schrijven naar ...DEMO.I76: Schijf beveiligd." until closing an
# index writes its header only after keys were added to it.
while read -r line; do fail "a write message while viewing: $line"; done <"$tmp/writes.txt"
grep -q -E '\.I(76|X[0-9])' "$tmp/writes.txt" &&
  echo "NOTE: an index file was written at its close; viewing must leave index headers alone"
after=$(state)
[ "$before" = "$after" ] || fail "files changed by viewing: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
grep -q "Zoek   Lijst  Dos  Afdruk   Einde" "$tmp/screen.txt" || fail "the card screen was never shown"

[ "$failures" = 0 ] && echo "PASS" || exit 1
