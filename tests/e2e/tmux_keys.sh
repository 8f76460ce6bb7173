#!/usr/bin/env bash
# The terminal console in a real terminal: tmux runs the console's key test
# (tool_keytest, the key test screen of host/), send-keys types and
# capture-pane reads. Checks that each key arrives with its BIOS codes, that
# frames, colours, blink and Dutch letters are drawn, that a small window
# shows the notice and the pane is the same as before once it is big again,
# that the terminal is handed back and taken again, and
# that it is left as found after Escape and after SIGTERM.
# Arguments: <path-to-nolk> <source-dir>.
set -u

nolk="$1"
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: terminal check skipped"
  exit 0
fi
keytest="${NOLK_TOOLS_DIR:-$(dirname "$nolk")/tools}/tool_keytest"
if [ ! -x "$keytest" ]; then
  echo "FAIL: $keytest not found"
  exit 1
fi
term=""
for candidate in tmux-256color screen-256color; do
  if infocmp "$candidate" >/dev/null 2>&1; then term="$candidate"; break; fi
done
if [ -z "$term" ]; then
  echo "FAIL: neither tmux-256color nor screen-256color terminfo is installed"
  exit 1
fi

tmp=$(mktemp -d)
socket="nolk-keys-$$"
tmuxc() { tmux -L "$socket" "$@"; }
cleanup() { tmuxc kill-server >/dev/null 2>&1; rm -rf "$tmp"; }
trap cleanup EXIT
export LC_ALL=C.UTF-8

# Extended keys on, so that Ctrl+Enter and Ctrl+Backspace reach the program
# once it asks for them.
printf 'set -s extended-keys on\nset -g status off\n' >"$tmp/tmux.conf"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
row() { tmuxc capture-pane -p -t nolk | sed -n "$1p"; }
row_e() { tmuxc capture-pane -p -e -t nolk | sed -n "$1p"; }
flags() { tmuxc display-message -p -t nolk '#{alternate_on} #{keypad_flag}'; }

# Waits until the screen shows text (at most 10 s).
wait_for() {
  for _ in $(seq 1 200); do
    if tmuxc capture-pane -p -t nolk 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  return 1
}

start() {
  rm -f "$tmp/status" "$tmp/pid"
  tmuxc -f "$tmp/tmux.conf" -u new-session -d -s nolk -x 80 -y 25 \
    "sh -c 'echo \$\$ > $tmp/pid; exec env TERM=$term $keytest'; echo \$? > $tmp/status; sleep 60"
  wait_for "Nolk toetsentest" || { fail "the key test did not start"; exit 1; }
}

wait_status() {
  for _ in $(seq 1 100); do
    [ -s "$tmp/status" ] && { cat "$tmp/status"; return; }
    sleep 0.05
  done
  echo "none"
}

start

# --- Keys: tmux key name, the BIOS codes expected -------------------------
number=0
check_key() {
  local literal="$1" key="$2" codes="$3"
  number=$((number + 1))
  local label
  label=$(printf 'Toets %3d:' "$number")
  if [ "$literal" = literal ]; then tmuxc send-keys -t nolk -l "$key"; else tmuxc send-keys -t nolk "$key"; fi
  wait_for "$label" || true
  local line
  line=$(row 14)
  [[ "$line" == *"$label $codes"* ]] || fail "$key: expected '$label $codes', row 14 shows '$line'"
  resync
}
# Counts on from the number shown, so that one lost key fails only itself.
resync() {
  local shown
  shown=$(row 14 | sed -n 's/^ *Toets *\([0-9]*\):.*/\1/p')
  [ -n "$shown" ] && number=$shown
}
while read -r kind key codes; do
  [ -n "$kind" ] && check_key "$kind" "$key" "$codes"
done <<'KEYS'
key F5 ch=  0 ext= 63 scan= 63
key S-F7 ch=  0 ext= 90 scan= 90
key M-3 ch=  0 ext=122 scan=122
key C-Left ch=  0 ext=115 scan=115
key BTab ch=  0 ext= 15 scan= 15
key KP8 ch= 56 ext=  0 scan= 72 teken=8 naam=KP8
literal ë ch=137 ext=  0 scan=  0 teken=ë
key F1 ch=  0 ext= 59 scan= 59
key F10 ch=  0 ext= 68 scan= 68
key S-F10 ch=  0 ext= 93 scan= 93
key C-F1 ch=  0 ext= 94 scan= 94
key C-F5 ch=  0 ext= 98 scan= 98
key M-F3 ch=  0 ext=106 scan=106
key M-F8 ch=  0 ext=111 scan=111
key M-1 ch=  0 ext=120 scan=120
key M-0 ch=  0 ext=129 scan=129
key C-Right ch=  0 ext=116 scan=116
key C-End ch=  0 ext=117 scan=117
key C-Enter ch= 10 ext=  0 scan= 28
key C-BSpace ch=127 ext=  0 scan= 14
key BSpace ch=  8 ext=  0 scan= 14
key Enter ch= 13 ext=  0 scan= 28
key Tab ch=  9 ext=  0 scan= 15
key Home ch=  0 ext= 71 scan= 71
key End ch=  0 ext= 79 scan= 79
key PPage ch=  0 ext= 73 scan= 73
key NPage ch=  0 ext= 81 scan= 81
key IC ch=  0 ext= 82 scan= 82
key DC ch=  0 ext= 83 scan= 83
key Up ch=  0 ext= 72 scan= 72
key Down ch=  0 ext= 80 scan= 80
key Left ch=  0 ext= 75 scan= 75
key Right ch=  0 ext= 77 scan= 77
key KP0 ch= 48 ext=  0 scan= 82
key KP5 ch= 53 ext=  0 scan= 76
key KP+ ch= 43 ext=  0 scan= 78
key 8 ch= 56 ext=  0 scan=  9
key a ch= 97 ext=  0 scan= 30
KEYS

# --- Drawing --------------------------------------------------------------
[[ "$(row 3)" == *"╔══════"*"╗"* ]] || fail "double frame: row 3 is '$(row 3)'"
[[ "$(row 4)" == *"┌─┬─┐ ╔═╦═╗ │ ║ └─┴─┘ ╚═╩═╝  ░▒▓█ ↑↓→← ☺☻♥"* ]] || fail "frame characters: row 4 is '$(row 4)'"
[[ "$(row 8)" == *"één coördinaat, beëindigd, geïnd, Ü, ß en °"* ]] || fail "Dutch letters: row 8 is '$(row 8)'"
[[ "$(row 9)" == *"[  ]"* ]] || fail "codes 0 and 255 as blanks: row 9 is '$(row 9)'"
esc=$'\e'
[[ "$(row_e 3)" == *"${esc}[92m╔"* ]] || fail "frame in light green: '$(row_e 3)'"
[[ "$(row_e 5)" == *"${esc}[34m1"* ]] || fail "foreground 1 (blue): '$(row_e 5)'"
[[ "$(row_e 5)" == *"${esc}[33m6"* ]] || fail "foreground 6 (brown): '$(row_e 5)'"
[[ "$(row_e 5)" == *"${esc}[94m9"* ]] || fail "foreground 9 (light blue): '$(row_e 5)'"
[[ "$(row_e 5)" == *"${esc}[97mF"* ]] || fail "foreground 15 (white): '$(row_e 5)'"
[[ "$(row_e 6)" == *"${esc}[44m1"* ]] || fail "background 1 (blue): '$(row_e 6)'"
[[ "$(row_e 6)" == *"${esc}[41m4"* ]] || fail "background 4 (red): '$(row_e 6)'"
[[ "$(row_e 7)" == *"${esc}[5m"*"Let op!"* ]] || fail "blink: '$(row_e 7)'"
[[ "$(row_e 1)" == *"${esc}[30m"*"${esc}[47m"*"Nolk toetsentest"* ]] || fail "title black on light grey: '$(row_e 1)'"
[[ "$(row 25)" =~ Wachttellingen:\ [1-9] ]] || fail "the waiting count: row 25 is '$(row 25)'"
[ "$(flags)" = "1 1" ] || fail "alternate screen and keypad mode while running: $(flags)"

# --- A window too small, and big enough again ------------------------------
# The whole pane once it stays the same for a moment.
still_pane() {
  local previous="" now
  for _ in $(seq 1 50); do
    now=$(tmuxc capture-pane -p -t nolk)
    [ "$now" = "$previous" ] && break
    previous="$now"
    sleep 0.1
  done
  printf '%s\n' "$now"
}
before=$(still_pane)
tmuxc resize-window -t nolk -x 70 -y 20
wait_for "Venster te klein: Nolk heeft 80 x 25 tekens nodig." || fail "no notice in a 70 x 20 window"
tmuxc resize-window -t nolk -x 80 -y 25
wait_for "Nolk toetsentest" || fail "the screen did not come back at 80 x 25"
after=$(still_pane)
[ "$after" = "$before" ] || fail "the pane after 80x25 -> 70x20 -> 80x25 differs: $(diff <(echo "$before") <(echo "$after"))"
tmuxc resize-window -t nolk -x 100 -y 30
wait_for "Nolk toetsentest" || fail "the screen did not come back at 100 x 30"
[[ "$(row 8)" == *"één coördinaat"* ]] || fail "screen after resizing: row 8 is '$(row 8)'"
check_key key F2 "ch=  0 ext= 60 scan= 60"

# --- The terminal handed back (Ctrl+Z in the key test) and taken again -----
tmuxc send-keys -t nolk C-z
wait_for "de terminal is terug" || fail "the terminal was not handed back"
[ "$(flags)" = "0 0" ] || fail "handed-back terminal still in program mode: $(flags)"
tmuxc send-keys -t nolk Enter
wait_for "Nolk toetsentest" || fail "the screen did not come back after the hand-over"
resync
check_key key F3 "ch=  0 ext= 61 scan= 61"
[ "$(flags)" = "1 1" ] || fail "program mode not taken again: $(flags)"

# --- Escape ends it and leaves the terminal as found ------------------------
tmuxc send-keys -t nolk Escape
status=$(wait_status)
[ "$status" = 0 ] || fail "exit status after Escape: $status"
[ "$(flags)" = "0 0" ] || fail "terminal after Escape: alternate screen, keypad = $(flags)"
tmuxc capture-pane -p -t nolk | grep -q "Esc beëindigt de toetsentest" && fail "the program's screen is still shown after Escape"

# --- SIGTERM: the terminal is restored, the signal still ends the process ---
tmuxc kill-session -t nolk
start
kill -TERM "$(cat "$tmp/pid")"
status=$(wait_status)
[ "$status" = 143 ] || fail "exit status after SIGTERM: $status"
[ "$(flags)" = "0 0" ] || fail "terminal after SIGTERM: alternate screen, keypad = $(flags)"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "terminal console: all checks passed ($term)"
