#!/usr/bin/env bash
# Fast-track steps per second in a terminal, and how often the screen is presented meanwhile:
# ORB21 runs the text track in fast time (one-second steps) in a tmux terminal; the steps are
# read from the track's date and time fields at the start and the end of a span of wall time,
# the presents from the program's write calls (/proc/PID/io), one per present. The pace is
# max (no limit) unless given: "60" measures the default pace a person watches.
# Usage: bench/track/fast_track.sh [BUILD_DIR] [SECONDS] [PACE]
set -euo pipefail
build="${1:-build}"
span="${2:-5}"
pace="${3:-max}"
ready="$(cd "$build/ready" && pwd)"
socket="orb21-fast-$$"
work="$(mktemp -d)"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$ready"/OBJECTS.DAT "$ready"/OBSERVER.DAT "$ready"/HELP.TXT "$work"/
tmux -L "$socket" new-session -d -x 80 -y 25 "cd '$work' && '$ready/orb21' --display=terminal --fast-pace=$pace"
sleep 1
# TRACK, TEXT, accept the satellite, the observer and the print-all answer; F2: fast time.
tmux -L "$socket" send-keys t Down Enter
sleep 0.3
for _ in 1 2 3; do tmux -L "$socket" send-keys Enter; sleep 0.3; done
sleep 0.5
tmux -L "$socket" send-keys F2
sleep 0.5
tmux -L "$socket" capture-pane -p | grep -q "FAST TRACK" || { echo "the fast track did not run" >&2; exit 1; }
pid="$(tmux -L "$socket" list-panes -F '#{pane_pid}')"
pid="$(pgrep -P "$pid" orb21 || echo "$pid")"
# The track's date and time ("Dec  26,2026        06:29:20") as seconds since 1970.
shown_time() {
  tmux -L "$socket" capture-pane -p | awk '/^ +[A-Z][a-z][a-z] +[0-9]+,[0-9][0-9][0-9][0-9] +[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/ {
    split($2, dy, ","); print $1, dy[1], dy[2], $3; exit }' | { read -r mon day year time; date -u -d "$mon $day $year $time" +%s; }
}
writes() { awk '/^syscw/ {print $2}' "/proc/$1/io"; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
t0="$(shown_time)"; w0="$(writes "$pid")"; c0="$(ticks "$pid")"; s0="$(date +%s.%N)"
sleep "$span"
t1="$(shown_time)"; w1="$(writes "$pid")"; c1="$(ticks "$pid")"; s1="$(date +%s.%N)"
awk -v dt="$(echo "$s1 - $s0" | bc)" -v steps=$((t1 - t0)) -v w=$((w1 - w0)) -v pace="$pace" \
    -v cpu=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "fast text track in a terminal at pace %s: %.0f steps/s (goal at max >= 10000), %.1f presents/s (budget <= 60), %.0f%% of one core over %.1f s\n", pace, steps / dt, w / dt, 100 * cpu / hz / dt, dt }'
