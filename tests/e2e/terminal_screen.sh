#!/usr/bin/env bash
# What the demo card file puts on a real terminal besides its keys: tmux runs
# nolk, capture-pane reads the whole pane. Checks that a window made too
# small and then big again shows the same pane as before (keys typed while
# it was too small were dropped), that a message
# shown during a wait reaches the terminal ("Kaart wordt afgedrukt."), and
# that the Dos command hands over a cleared terminal with its EXIT line in
# high colour.
# Arguments: <path-to-nolk> <source-dir>.
set -u
nolk="$1"
source_dir="$2"
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: terminal check skipped"
  exit 0
fi

work=$(mktemp -d /tmp/nolk_terminal_screen.XXXXXX)
socket="nolk-screen-$$"
tmuxc() { tmux -L "$socket" "$@"; }
cleanup() { tmuxc kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT
export LC_ALL=C.UTF-8
cp "$source_dir"/examples/DEMO.* "$source_dir"/examples/BRIEF*.TXT "$work"/
# A headless run first builds the index files.
(cd "$work" && "$nolk" --keys "F7 F7" DEMO >/dev/null 2>&1)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pane() { tmuxc capture-pane -p -t nolk; }
# Waits until the pane shows text and stays the same for a moment (at most 10 s).
settle() {
  local previous="" now
  for _ in $(seq 1 100); do
    now=$(pane)
    if [[ "$now" == *"$1"* && "$now" == "$previous" ]]; then return 0; fi
    previous="$now"
    sleep 0.1
  done
  return 1
}
# Looks for text every 20 ms for at most 3 s (for what is shown briefly).
glimpse() {
  for _ in $(seq 1 150); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  return 1
}

printf 'set -g status off\n' >"$work/tmux.conf"
tmuxc -f "$work/tmux.conf" -u new-session -d -s nolk -x 80 -y 25 \
  "cd '$work' && env TERM=tmux-256color NOLK_LPT1='$work/lpt1.out' COMSPEC=/bin/sh '$nolk' DEMO 2>'$work/stderr'; echo \$? >'$work/status'; sleep 60"
settle "Zoek" || { fail "nolk did not start"; pane; exit 1; }

# --- Too small and big again: the whole pane as before --------------------
tmuxc send-keys -t nolk NPage
sleep 0.3
settle "Ledenkaart" || fail "no card after PgDn"
pane >"$work/before.txt"
tmuxc resize-window -t nolk -x 70 -y 20
settle "Venster te klein" || fail "no notice in a 70 x 20 window"
# Keys typed while the notice stands are not acted on, then or later.
tmuxc send-keys -t nolk PgDn F5
sleep 0.3
tmuxc resize-window -t nolk -x 80 -y 25
settle "Ledenkaart" || fail "the card did not come back at 80 x 25"
pane >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt"; then
  fail "the pane after 80x25 -> 70x20 -> 80x25 differs from the pane before"
fi

# --- A message during a wait is on the terminal -----------------------------
tmuxc send-keys -t nolk S-F7
settle "Lijst van alle kaarten" || fail "no print menu"
tmuxc send-keys -t nolk Enter
settle "Laserprinter" || fail "no printer menu"
tmuxc send-keys -t nolk Enter
glimpse "Kaart wordt afgedrukt." || fail "\"Kaart wordt afgedrukt.\" never reached the terminal"
settle "Ledenkaart" || fail "no card after printing"
[ -s "$work/lpt1.out" ] || fail "nothing printed to LPT1"

# --- Dos: a cleared terminal with the EXIT line in high colour ---------------
tmuxc send-keys -t nolk D
settle "ga naar DOS" || fail "no Dos menu"
tmuxc send-keys -t nolk Enter
settle "Typ EXIT om terug te keren naar Nolk." || fail "no EXIT line for the shell"
shell=$(pane)
first=$(printf '%s\n' "$shell" | sed -n 1p)
[ "$first" = "Typ EXIT om terug te keren naar Nolk." ] || fail "row 1 of the shell is '$first'"
printf '%s\n' "$shell" | grep -qF "Ledenkaart" && fail "the shell starts on the old screen: $shell"
esc=$'\e'
line_e=$(tmuxc capture-pane -p -e -t nolk | sed -n 1p)
[[ "$line_e" == *"${esc}[97m"*"Typ EXIT"* || "$line_e" == *"${esc}[1m"*"Typ EXIT"* ]] ||
  fail "the EXIT line is not in high colour: '$line_e'"
tmuxc send-keys -t nolk "exit" Enter
settle "Ledenkaart" || fail "the card did not come back after the shell"

tmuxc send-keys -t nolk F7
sleep 0.2
tmuxc send-keys -t nolk F7
for _ in $(seq 1 100); do
  [ -s "$work/status" ] && break
  sleep 0.05
done
status=$(cat "$work/status" 2>/dev/null || echo none)
# A leak found at the end (a sanitizer build) changes the status.
[ "$status" = 0 ] || fail "exit status after Einde: $status $(cat "$work/stderr")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "terminal screen: all checks passed"
