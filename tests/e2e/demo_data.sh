#!/usr/bin/env bash
# The demo card file in examples/: it is exactly what the generator makes
# (so the committed files are not stale), and its members are plausible:
# born before they joined, joined before the date the demo's sessions run on
# (24 October 1990, the clock the tests fix), no memo repeating a sentence.
# Arguments: <path-to-nolk> <source-dir>.
set -u
source_dir="$2"
tools="${NOLK_TOOLS_DIR:-$(dirname "$1")/tools}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tools/tool_make_demo" "$tmp" >/dev/null || { echo "FAIL: tool_make_demo"; exit 1; }
for file in "$tmp"/*; do
  name=$(basename "$file")
  cmp -s "$file" "$source_dir/examples/$name" ||
    fail "examples/$name is not what tool_make_demo makes (run make demo-data)"
done

problems=$(python3 - "$source_dir/examples" <<'PY'
import struct, sys
folder = sys.argv[1]
dbf = open(folder + "/DEMO.DBF", "rb").read()
dbt = open(folder + "/DEMO.DBT", "rb").read()
count, = struct.unpack("<I", dbf[4:8])
header, length = struct.unpack("<HH", dbf[8:12])
fields, offset, at = {}, 1, 32
while dbf[at] != 0x0D:
    name = dbf[at:at + 11].split(b"\0")[0].decode()
    fields[name] = (offset, dbf[at + 16])
    offset += dbf[at + 16]
    at += 32
def value(record, name):
    start, width = fields[name]
    return record[start:start + width].decode("cp437").strip()
for k in range(count):
    record = dbf[header + k * length:header + (k + 1) * length]
    number, born, joined = value(record, "NR"), value(record, "GEBDAT"), value(record, "LIDSINDS")
    if not joined or joined >= "19901024":
        print(f"card {number}: joined {joined or 'never'}, not before 19901024")
    if born and born >= joined:
        print(f"card {number}: born {born}, joined {joined}")
    block = value(record, "NOTITIE")
    if block:
        memo = dbt[int(block) * 512:].split(b"\x1a\x1a")[0].decode("cp437").split("\r\n")
        if len(memo) != len(set(memo)):
            print(f"card {number}: a memo sentence repeats: {memo}")
PY
)
[ $? = 0 ] || fail "reading the demo table"
[ -z "$problems" ] || fail "implausible demo data:
$problems"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "demo data: all checks passed"
