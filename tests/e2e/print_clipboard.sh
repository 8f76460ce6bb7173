#!/usr/bin/env bash
# Printing and the clipboard through the nolk binary, headless: a list of
# all cards on a printer port mapped to a host file (NOLK_LPT2), the current
# card through the network shell's capture into a print queue (NOLK_NETSHELL),
# and the WP-Shell clipboard file (NOLK_WPSHELL): the list saved from the
# "WP-Shell" menu, and the current card saved when the program ends.
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The bytes of a file as C-escaped text, for comparisons and messages.
bytes() { python3 -c 'import sys; print(repr(open(sys.argv[1], "rb").read()))' "$1" 2>/dev/null; }

mkdir -p "$tmp/kaart" "$tmp/shell" "$tmp/server"
cd "$tmp/kaart" || exit 1

# KLANT.DBF: NAAM C(10), PLAATS C(10), BEDRAG N(6,2); the third record deleted.
python3 - <<'PY'
import struct
fields = [(b"NAAM", b"C", 10, 0), (b"PLAATS", b"C", 10, 0), (b"BEDRAG", b"N", 6, 2)]
records = [(b" ", b"Jansen", b"Utrecht", b"12.50"), (b" ", b"Bakker", b"Zwolle", b"7.25"),
           (b"*", b"Visser", b"Delft", b"1.00"), (b" ", b"de Vries", b"Amsterdam", b"100.00")]
length = 1 + sum(f[2] for f in fields)
header = struct.pack("<BBBBIHH20x", 3, 90, 10, 24, len(records), 32 * (len(fields) + 1) + 1, length)
for name, kind, width, decimals in fields:
    header += struct.pack("<11sc4xBB14x", name, kind, width, decimals)
data = header + b"\r"
for flag, naam, plaats, bedrag in records:
    data += flag + naam.ljust(10) + plaats.ljust(10) + bedrag.rjust(6)
open("KLANT.DBF", "wb").write(data + b"\x1a")
PY

# KLANT.DEF: an index over NAAM; profile 1 on LPT2, profile 2 on NET3; a
# list line, a header with the page number and a footer with the total of
# BEDRAG; the clipboard layouts.
printf '%s\r\n' "@1" "2.10" "@11" "1,J,N" \
  "@41" "%11" "Poort" "%12" "lpt2" "%13" "<27>E" "%14" "[P]" "%15" "<27>E" "%16" "0" \
  "@42" "%11" "Netwerk" "%12" "NET3" "%13" "S" "%15" "E" \
  "@112" "2" "@113" "%1" "NAAM      ,0" "%1" "BEDRAG    ,0" "%99" " " "%199" "" "%199" "" \
  "@114" "1" "@115" "%1" "NAAM      ,0" "%3" "0" "%99" $'Pagina \x04''0' "%199" "" "%199" "" \
  "@116" "1" "@117" "%1" "BEDRAG    ,0" "%99" "Totaal" "%199" "" "%199" "" \
  "@120" "1" "@121" "%1" "NAAM      ,0" "%199" "" "%199" "" \
  "@70" "1" "@71" "%1" "NAAM      ,0" "%199" "" "%199" "" \
  "@72" "2" "@73" "%1" "NAAM      ,0" "%99" $'\x04''0. ' "%1" "PLAATS    ,0" "%5" "N" "%99" ", " "%199" "" "%199" "" \
  >KLANT.DEF

export NOLK_CLOCK="1990-10-24 09:05:03"
export NOLK_LPT2="$tmp/lpt2.out"
export NOLK_LPT1="$tmp/geen/lpt1.out"  # only the network capture makes LPT1 ready
export NOLK_NETSHELL="$tmp/server"
export NOLK_WPSHELL="$tmp/shell"
unset NOLK_WPSHELL_MENU

run() {  # run <keys>: one session on KLANT.DEF ended with "Einde Nolk"
  "$nolk" --keys "$1 F7 F7" --screen "$tmp/screen.txt" KLANT.DEF </dev/null >/dev/null 2>&1
  status=$?
  [ "$status" = 0 ] || fail "keys '$1': exit status $status"
}

# The list of all cards on LPT2: no page breaks, the footer once, a form feed at the end.
run "S-F7 L P"
expected="b'\\x1bE[P]Pagina 1\\r\\nBakker       7.25\\r\\nde Vries   100.00\\r\\nJansen      12.50\\r\\nTotaal119.75\\r\\n\\x1bE\\x0c'"
[ "$(bytes "$tmp/lpt2.out")" = "$expected" ] || fail "list on LPT2: $(bytes "$tmp/lpt2.out")"
# Ending with automatic saving on left the current card in the clipboard.
[ "$(bytes "$tmp/shell/PRIKBORD.TXT")" = "b'Bakker\\r\\n'" ] || fail "card at the end: $(bytes "$tmp/shell/PRIKBORD.TXT")"

# The current card on NET3, twice: two jobs in queue 3, no form feed.
run "S-F7 K N"
run "End S-F7 K N"
jobs=$(ls "$tmp/server/QUEUE3" 2>/dev/null | wc -l)
[ "$jobs" = 2 ] || fail "expected 2 jobs in QUEUE3, found $jobs"
contents=""
for job in "$tmp/server/QUEUE3"/*; do contents="$contents$(bytes "$job")"; done
[ "$contents" = "b'SBakker\\r\\nE'b'SJansen\\r\\nE'" ] || fail "queued jobs: $contents"
[ ! -e "$tmp/geen/lpt1.out" ] || fail "LPT1 itself was written"

# "Lijst bewaren op prikbord" replaces the clipboard by all cards and
# switches automatic saving off, so that the end leaves the list.
run "W L"
expected="b'1. Bakker, Zwolle\\r\\n2. de Vries, Amsterdam\\r\\n3. Jansen, Utrecht\\r\\n'"
[ "$(bytes "$tmp/shell/PRIKBORD.TXT")" = "$expected" ] || fail "list in the clipboard: $(bytes "$tmp/shell/PRIKBORD.TXT")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "printing and clipboard: all checks passed"
