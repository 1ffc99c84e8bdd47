#!/usr/bin/env bash
# The share of one core that real-time tracking uses: ORB21 runs the text track in real time in a
# terminal (tmux), and the CPU time it takes over a span of wall time is read from /proc, with
# the bytes it sends to the terminal (one step a second).
# Usage: bench/track/realtime_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build="${1:-build}"
span="${2:-10}"
ready="$(cd "$build/ready" && pwd)"
socket="orb21-bench-$$"
work="$(mktemp -d)"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$ready"/OBJECTS.DAT "$ready"/OBSERVER.DAT "$ready"/HELP.TXT "$work"/
tmux -L "$socket" new-session -d -x 80 -y 25 "cd '$work' && '$ready/orb21'"
sleep 1
# TRACK, TEXT, accept the satellite, the observer and the print-all answer.
tmux -L "$socket" send-keys t Down Enter
sleep 0.3
for _ in 1 2 3; do tmux -L "$socket" send-keys Enter; sleep 0.3; done
sleep 1
pid="$(tmux -L "$socket" list-panes -F '#{pane_pid}')"
pid="$(pgrep -P "$pid" orb21 || echo "$pid")"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
sent() { awk '/^wchar/ {print $2}' "/proc/$1/io"; }
before="$(ticks "$pid")"; bytes_before="$(sent "$pid")"
sleep "$span"
after="$(ticks "$pid")"; bytes_after="$(sent "$pid")"
tmux -L "$socket" capture-pane -p | grep -q "REAL TIME TRACK" || { echo "the track did not run" >&2; exit 1; }
awk -v t=$((after - before)) -v hz="$hz" -v s="$span" -v b=$((bytes_after - bytes_before)) \
  'BEGIN { printf "real-time text track: %.2f%% of one core over %d s (budget 1%%), %.0f bytes to the terminal a step (budget 500)\n", 100 * t / hz / s, s, b / s }'
