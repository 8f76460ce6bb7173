#!/usr/bin/env bash
# The table cache under attack by a second user. The cache lies in a
# directory everyone may write (mode 1777); the other user (nobody, through
# setpriv) plants directories and links there before the victim (the user
# running this, root) opens a table named directly. Nothing of the victim's
# may be deleted or overwritten, a cache directory that is not the victim's
# alone is refused with status 2 and a message naming it, and a sound cache
# still shows the cards. Needs root and setpriv; says SKIP without them.
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
if [ "$(id -u)" != 0 ]; then echo "SKIP: acting as a second user needs root"; exit 0; fi
if ! command -v setpriv >/dev/null; then echo "SKIP: setpriv is not installed"; exit 0; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }

# The victim's table, and a directory of theirs with files and a secret.
mkdir "$tmp/tab" "$tmp/victim"
/usr/bin/python3 - "$tmp/tab/SMALL.DBF" <<'PY' || { echo "FAIL: cannot write the table"; exit 1; }
import struct, sys
names = [b"Visser", b"Bakker", b"Mulder"]
header = struct.pack("<B3BIHH20x", 3, 90, 1, 1, len(names), 32 + 32 + 1, 1 + 20)
field = struct.pack("<11sc4xBB14x", b"NAAM", b"C", 20, 0)
records = b"".join(b" " + n.ljust(20) for n in names)
open(sys.argv[1], "wb").write(header + field + b"\r" + records + b"\x1a")
PY
for f in ARCHIEF.001 FOTO.123 BOEK.IX5 SMALL.IX1 SMALL.DEF; do echo "$f van het slachtoffer" >"$tmp/victim/$f"; done
echo geheim >"$tmp/victim/geheim"
chmod 600 "$tmp/victim/geheim"
snapshot() { (cd "$tmp/victim" && ls -l --time-style=+ && md5sum -- *) 2>&1; }
victim=$(snapshot)

# The table directory's name is predictable: learn it from a private cache.
(cd "$tmp/tab" && XDG_CACHE_HOME="$tmp/probe" "$nolk" --keys "F7 F7" SMALL.DBF >/dev/null 2>&1)
name=$(ls "$tmp/probe/nolk")
[ -n "$name" ] || { echo "FAIL: no table directory made"; exit 1; }

shared="$tmp/c"
fresh() { rm -rf "$shared"; mkdir -m 1777 "$shared"; chmod 1777 "$shared"; }
start() {  # runs nolk on the table with the keys; status in $status, screen in $screen
  (cd "$tmp/tab" && XDG_CACHE_HOME="$shared" "$nolk" --keys "$1" --screen "$tmp/screen.txt" \
    SMALL.DBF </dev/null >/dev/null 2>&1)
  status=$?
  screen=$(tr -d '\n' <"$tmp/screen.txt" | sed 's/│/ /g' | tr -s ' ')
}
refused() {  # <label> <directory> <why>
  start "Snap Enter"
  [ "$status" = 2 ] || fail "$1: exit status $status, expected 2"
  [[ "$screen" == *"De map $2 $3 en wordt niet gebruikt."* ]] || fail "$1: message: $screen"
  [ "$(snapshot)" = "$victim" ] || fail "$1: the victim's directory changed"
}

# nolk/ made by the other user, the table directory a link to the victim's.
fresh
other sh -c "mkdir -m 777 '$shared/nolk' && ln -s '$tmp/victim' '$shared/nolk/$name'"
refused "nolk/ of another user" "$shared/nolk" "is van een andere gebruiker"

# The victim's own nolk/, but open to all: the other user plants the link.
fresh
mkdir -m 777 "$shared/nolk"
chmod 777 "$shared/nolk"
other ln -s "$tmp/victim" "$shared/nolk/$name"
refused "nolk/ writable by all" "$shared/nolk" "is ook voor anderen beschrijfbaar"

# A table directory of the other user's, with links planted under the
# names Nolk writes, leading to the victim's files.
fresh
mkdir -m 700 "$shared/nolk"
chmod 733 "$shared/nolk"
other sh -c "mkdir -m 777 '$shared/nolk/$name' && cd '$shared/nolk/$name' &&
  for n in stamp stamp.new SMALL.DEF SMALL.DEF.new; do ln -s '$tmp/victim/geheim' \$n; done &&
  ln -s '$tmp/victim/SMALL.IX1' SMALL.IX1"
chmod 700 "$shared/nolk"
refused "table directory of another user" "$shared/nolk/$name" "is van een andere gebruiker"

# The victim's own table directory, but writable by all.
fresh
mkdir -m 711 "$shared/nolk" "$shared/nolk/$name"
chmod 777 "$shared/nolk/$name"
other ln -s "$tmp/victim/geheim" "$shared/nolk/$name/stamp.new"
refused "table directory writable by all" "$shared/nolk/$name" "is ook voor anderen beschrijfbaar"

# A cache directory that everyone may write without the sticky bit.
rm -rf "$shared"
mkdir "$shared"
chmod 777 "$shared"
refused "cache writable by all" "$shared" "is ook voor anderen beschrijfbaar"

# A sound cache still serves, whatever links it was left with: the cards
# show in order, and the links are replaced, never written through.
fresh
mkdir -m 700 "$shared/nolk" "$shared/nolk/$name"
for n in stamp stamp.new SMALL.DEF SMALL.DEF.new; do ln -s "$tmp/victim/geheim" "$shared/nolk/$name/$n"; done
ln -s "$tmp/victim/SMALL.IX1" "$shared/nolk/$name/SMALL.IX1"
start "Snap F7 F7"
[ "$status" = 0 ] || fail "sound cache: exit status $status"
[[ "$screen" == *"NAAM : Bakker"* ]] || fail "sound cache: first card: $screen"
[ "$(snapshot)" = "$victim" ] || fail "sound cache: the victim's directory changed"
for n in stamp SMALL.DEF SMALL.IX1; do
  [ -f "$shared/nolk/$name/$n" ] && [ ! -L "$shared/nolk/$name/$n" ] || fail "sound cache: $n is no file of its own"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "cache attack: all checks passed"
