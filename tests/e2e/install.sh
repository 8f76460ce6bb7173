#!/usr/bin/env bash
# Installing: `cmake --install` into a scratch DESTDIR puts the program, its
# manual page and the demo card file in their places under the prefix, and
# the installed program opens the installed demo on its first card. The
# Debian package holds the same files and declares its run-time libraries.
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
build="$(dirname "$nolk")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=/opt/nolk-test
root="$tmp/root"
if ! DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
installed="$root$prefix"
[ -x "$installed/bin/nolk" ] || fail "no executable bin/nolk"
[ -f "$installed/share/man/man1/nolk.1.gz" ] || fail "no share/man/man1/nolk.1.gz"
# The page names the examples where this prefix has them.
examples=$(zcat "$installed/share/man/man1/nolk.1.gz" | grep -o '/[a-z/-]*/nolk/examples' | sort -u)
[ "$examples" = "$prefix/share/nolk/examples" ] || fail "manual page names examples at: $examples"
[ -f "$installed/share/doc/nolk/copyright" ] || fail "no share/doc/nolk/copyright"
[ -f "$installed/share/doc/nolk/changelog.gz" ] || fail "no share/doc/nolk/changelog.gz"
for name in DEMO.DEF DEMO.CFG DEMO.DBF DEMO.DBT BRIEF001.TXT; do
  cmp -s "$2/examples/$name" "$installed/share/nolk/examples/$name" ||
    fail "share/nolk/examples/$name differs from examples/$name"
done
# Only the card file itself: no index files or print output that a run in
# examples/ may have left there.
extra=$(cd "$installed/share/nolk/examples" && ls | grep -Ev '^(DEMO\.(DEF|CFG|DBF|DBT)|BRIEF[0-9]{3}\.TXT)$')
[ -z "$extra" ] || fail "unexpected files in share/nolk/examples: $extra"
nothing_else=$(cd "$root" && find . -type f | grep -v "^\.$prefix/")
[ -z "$nothing_else" ] || fail "installed outside the prefix: $nothing_else"

# The installed program on the installed demo, from its own directory.
cd "$installed/share/nolk/examples" || exit 1
NOLK_CLOCK="1990-10-24 09:05:03" "$installed/bin/nolk" --keys "Snap F7 F7" \
  --screen "$tmp/screen.txt" DEMO </dev/null >/dev/null 2>&1
status=$?
[ "$status" = 0 ] || fail "installed nolk on the installed demo: exit status $status"
row() { sed -n "$1p" "$tmp/screen.txt" | sed 's/ *$//'; }
[ "$(row 1)" = "Zoek   Lijst  Dos  Afdruk   Einde" ] || fail "menu bar: '$(row 1)'"
[ "$(row 4)" = "║  Naam      : Bakker                            Nummer   :   279              ║" ] ||
  fail "first card, row 4: '$(row 4)'"
[ "$(row 5)" = "║  Voornaam  : Anouk                             Lid      : Ja                 ║" ] ||
  fail "first card, row 5: '$(row 5)'"

# The Debian package, made from the same build into a directory of its own.
if command -v dpkg-deb >/dev/null && command -v cpack >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) || {
    cat "$tmp/cpack.log"
    fail "cpack -G DEB"
  }
  deb=$(ls "$tmp"/deb/nolk_*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "no nolk_*.deb made"
  else
    info=$(dpkg-deb --field "$deb" Package Depends)
    grep -qx "Package: nolk" <<<"$info" || fail "package name: $info"
    for library in libc6 libncursesw6 libtinfo6; do
      grep -q "Depends:.*\b$library\b" <<<"$info" || fail "no dependency on $library: $info"
    done
    contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
    for path in ./usr/bin/nolk ./usr/share/man/man1/nolk.1.gz ./usr/share/nolk/examples/DEMO.DEF \
      ./usr/share/nolk/examples/DEMO.DBF ./usr/share/doc/nolk/copyright \
      ./usr/share/doc/nolk/changelog.gz; do
      grep -qx -- "$path" <<<"$contents" || fail "package lacks $path"
    done
    mkdir -p "$tmp/unpacked" && dpkg-deb -x "$deb" "$tmp/unpacked"
    examples=$(zcat "$tmp/unpacked/usr/share/man/man1/nolk.1.gz" | grep -o '/[a-z/-]*/nolk/examples' | sort -u)
    [ "$examples" = "/usr/share/nolk/examples" ] || fail "the package's manual page names: $examples"
    # lintian finds no error and no warning in the package.
    if command -v lintian >/dev/null; then
      tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ')
      [ -z "$tags" ] || fail "lintian: $tags"
    fi
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install and package: all checks passed"
