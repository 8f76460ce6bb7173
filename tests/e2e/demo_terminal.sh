#!/usr/bin/env bash
# The demo card file in a real terminal: tmux runs nolk with the terminal
# backend, send-keys types (page through the cards, search, switch to the
# list, end), capture-pane reads the screen. It must match the snapshot of
# the headless run of the same keys.
#   bash demo_terminal.sh <path-to-nolk> <source-dir>
set -euo pipefail
nolk="$1"
source_dir="$2"
command -v tmux >/dev/null || { echo "tmux ontbreekt"; exit 1; }

work="$(mktemp -d /tmp/nolk_demo_terminal.XXXXXX)"
session="nolk_demo_$$"
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$source_dir"/examples/DEMO.* "$source_dir"/examples/BRIEF*.TXT "$work"/

# The same keys twice: tmux key names and the headless key script.
tmux_keys=(NPage NPage Down F2 B Enter F5 Down Down End)
headless_keys='PgDn PgDn Down F2 B Enter F5 Down Down End Snap F7 F7'

# The headless run first (it also builds the index files).
(cd "$work" && "$nolk" --keys "$headless_keys" --screen headless.txt DEMO)
# The snapshot taken by Snap: the first 25 lines, trailing blanks dropped.
head -n 25 "$work/headless.txt" | sed 's/ *$//' > "$work/expected.txt"

screen_now() { tmux capture-pane -p -t "$session" | head -n 25 | sed 's/ *$//'; }
# Waits until the screen shows text and stays the same for a moment.
settle() {
  local want="$1" previous="" now
  for _ in $(seq 1 100); do
    now="$(screen_now)"
    if [[ "$now" == *"$want"* && "$now" == "$previous" ]]; then return 0; fi
    previous="$now"
    sleep 0.1
  done
  echo "het scherm toont '$want' niet:"; screen_now; return 1
}

tmux new-session -d -s "$session" -x 80 -y 25 "cd '$work' && TERM=xterm-256color '$nolk' DEMO; sleep 30"
settle "Zoek"
for key in "${tmux_keys[@]}"; do
  tmux send-keys -t "$session" "$key"
  sleep 0.15
done
settle "Kaart"
screen_now > "$work/terminal.txt"
if ! diff -u "$work/expected.txt" "$work/terminal.txt"; then
  echo "het terminalscherm wijkt af van de headless run"
  exit 1
fi
tmux send-keys -t "$session" F7
sleep 0.2
tmux send-keys -t "$session" F7
settle ""
echo "terminal en headless run tonen hetzelfde scherm"
