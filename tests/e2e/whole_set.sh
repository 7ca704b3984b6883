#!/usr/bin/env bash
# One whole set played on the real program in tmux at 80x25 (or 80x24), as a player
# would: game number 1 with the pieces shown, a square asked, the first two
# boards solved by placing four pieces each, the other three given up, the
# summary read, and N to end. The program must end with status 0, leave the
# board and the summary on the screen and the terminal as it found it.
#
# Usage: whole_set.sh PATH_TO_SLEUTH [ROWS]
set -u

binary=$1
rows=${2:-25}
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

dir=$(mktemp -d)
socket="$dir/socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tmux -S "$socket" capture-pane -p 2>/dev/null
  exit 1
}

screen() { tmux -S "$socket" capture-pane -p; }

# Waits up to ten seconds for a pattern to show on the screen.
wait_for() {
  local pattern=$1
  for _ in $(seq 100); do
    screen | grep -q -- "$pattern" && return 0
    sleep 0.1
  done
  fail "never saw: $pattern"
}

wait_for_file() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "the program did not end"
}

keys() { tmux -S "$socket" send-keys "$@"; }

# Places a piece and waits for the question counter to move on.
place() {
  local letter=$1 square=$2 after=$3
  keys "$letter" Enter
  wait_for "at position:"
  keys "$square" Enter
  wait_for "$after"
}

tmux -S "$socket" new-session -d -x 80 -y "$rows" -e TERM=xterm-256color \
  "env PS1='$ ' bash --norc --noprofile"
keys "stty -g > $dir/before; $binary; echo \$? > $dir/status; stty -g > $dir/after" Enter

wait_for "Game # \[1 - 9999\] \[R\]andom"
keys 1 Enter
wait_for "Show Pieces? (Y/n)"
keys Enter
wait_for "Square or Piece:"
screen | grep -q "Set #1" || fail "no set line"

# E4 is attacked by two pieces; its cell on rank 4 shows the count.
keys e4 Enter
wait_for "Question # 1$"
screen | sed -n 11p | grep -q "██2██" || fail "no count in the cell of E4"

# Board 1: rook A2, knight H4, bishop A8, queen C2.
place R a2 "Question # 2$"
place N h4 "Question # 3$"
place B a8 "Question # 4$"
place Q c2 "Solved in 5 questions."
screen | sed -n 15p | grep -q "██R██" || fail "the rook's letter is not on A2"
keys Enter
wait_for "Board # 2$"

# Board 2: rook B3, knight D7, bishop D8, queen C8.
place R b3 "Question # 1$"
place N d7 "Question # 2$"
place B d8 "Question # 3$"
place Q c8 "Solved in 4 questions."
keys Enter

for board in 3 4 5; do
  wait_for "Board # $board$"
  keys z Enter
done

wait_for "Another round? (Y/n)"
screen | grep -q "End of round.  You took 69 moves to solve the five puzzles in set #1." ||
  fail "wrong summary"
keys n
wait_for_file "$dir/status"

[ "$(cat "$dir/status")" = 0 ] || fail "exit status $(cat "$dir/status")"
wait_for_file "$dir/after"
cmp -s "$dir/before" "$dir/after" || fail "stty settings changed"
screen | grep -q "End of round.  You took 69 moves" || fail "the summary did not stay on the screen"
screen | grep -q "╚═══A════B" || fail "the board did not stay on the screen"
echo "whole set played: ok"
