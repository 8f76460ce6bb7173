#!/usr/bin/env bash
# The manual page docs/nolk.1: groff formats it without a single warning,
# man shows it without complaint, it names the version the program reports,
# and every option of --help is described in it.
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$1"
page="$2/docs/nolk.1"
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v groff >/dev/null || { echo "groff ontbreekt"; exit 1; }

[ -f "$page" ] || { echo "FAIL: $page missing"; exit 1; }
warnings=$(groff -ww -z -man "$page" 2>&1); status=$?
[ "$status" = 0 ] || fail "groff exit status $status"
[ -z "$warnings" ] || fail "groff warns: $warnings"

if command -v man >/dev/null; then
  complaints=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$complaints" ] || fail "man -l complains: $complaints"
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
  done
fi

# The version in the page's title line is the one the program reports.
version=$("$nolk" --version | awk '{print $2}')
grep -q "^\.TH NOLK 1 .*\"nolk $version\"" "$page" || fail "title line does not name nolk $version"

# Every long option that --help shows is described in the page.
for option in $("$nolk" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
  grep -q -- "^\.B[IR]* *${option//-/\\\\-}\b" "$page" || fail "option $option is not described"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "manual page: all checks passed"
