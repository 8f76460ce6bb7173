#!/usr/bin/env bash
# README.md as a new user reads it: `make demo` builds the program alone
# (no test or benchmark), and the recipe "Your own card file in five
# minutes" runs as printed, in a scratch HOME, with the built nolk on PATH.
# Each `nolk` line of the recipe runs headless (a snapshot, then F7 F7);
# the editor line needs only an editor that exists.
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source_dir="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# make demo: the program and nothing else is built.
plan=$(make -n -C "$source_dir" demo BUILD="$tmp/build" 2>/dev/null | grep 'cmake --build')
[ -n "$plan" ] || fail "make -n demo shows no build"
while read -r line; do
  grep -q -- '--target nolk' <<<"$line" || fail "make demo builds more than the program: $line"
done <<<"$plan"

# The recipe's code blocks, in order.
recipe=$(awk '/^## Your own card file in five minutes/ {on = 1; next}
              on && /^## / {exit}
              on && /^```/ {inblock = !inblock; next}
              on && inblock {print}' "$source_dir/README.md")
[ -n "$recipe" ] || { echo "FAIL: no recipe found in README.md"; exit 1; }
mkdir -p "$tmp/bin" "$tmp/home"
# On PATH as the README says; headless, so that the test needs no terminal.
cat >"$tmp/bin/nolk" <<SH
#!/usr/bin/env bash
case "\$1" in
  --new-config) exec "$nolk" "\$@" ;;
  *) exec "$nolk" --keys "Snap F7 F7" --screen "\$PWD/../screen-\$(date +%s%N).txt" "\$@" ;;
esac
SH
chmod +x "$tmp/bin/nolk"
# The editor line: the editor must exist; the user would edit and save.
script=$(sed -E 's/^\$\{EDITOR:-([a-z]+)\} ([^ ]+).*/command -v "${EDITOR:-\1}" >\/dev\/null || { echo "no editor ${EDITOR:-\1}"; exit 1; }; test -f \2/' <<<"$recipe")
(
  export HOME="$tmp/home" PATH="$tmp/bin:$PATH" NOLK_CLOCK="1990-10-24 09:05:03"
  unset EDITOR XDG_CACHE_HOME
  set -e
  eval "$script"
) >"$tmp/recipe.log" 2>&1 || { cat "$tmp/recipe.log"; fail "the recipe stops"; }

kaart="$tmp/home/kaart"
[ -f "$kaart/KLANT.DEF" ] || fail "--new-config wrote no KLANT.DEF"
shots=$(ls "$tmp"/home/screen-*.txt 2>/dev/null | wc -l)
[ "$shots" = 2 ] || fail "expected the two headless runs of the recipe, saw $shots"
for shot in "$tmp"/home/screen-*.txt; do
  grep -q "Bakker" "$shot" || fail "$(basename "$shot"): no card of KLANT shown"
done

# The field line the README quotes from KLANT.DEF is one the made file holds.
quoted=$(grep -o 'as in `[^`]*`' "$source_dir/README.md" | head -1 | sed -E 's/^as in `(.*)`$/\1/')
[ -n "$quoted" ] || fail "README quotes no field line of KLANT.DEF"
grep -qxF "$quoted" "$kaart/KLANT.DEF" || fail "README quotes '$quoted', KLANT.DEF has no such line"

# Every editor the README and the guide fall back on exists without EDITOR.
for editor in $(grep -ohE '\$\{EDITOR:-[a-z]+\}' "$source_dir/README.md" "$source_dir/docs/guide.md" |
                sed -E 's/.*:-([a-z]+)\}/\1/' | sort -u); do
  command -v "$editor" >/dev/null || fail "the docs fall back on the editor $editor, which is not installed"
done

[ "$failures" = 0 ] && echo "README recipe: all checks passed"
exit "$failures"
