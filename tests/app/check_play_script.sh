#!/usr/bin/env bash
# scripts/play as a person runs it, on a built tree: the game counts its
# first frame from its own start, not from the script's (which builds
# first); a signal that stops the script stops the game cleanly; and with no
# display the game's first line says what to run, naming the script.
#   check_play_script.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
src=$1
work=$3
export QUOVANA_BUILD_DIR=$2 SDL_AUDIODRIVER=dummy
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "check_play_script: $*" >&2
  exit 1
}

# Three seconds spent in the script's process before it starts (as a shell
# that execs it would spend them): a game that shared that process would
# count them in its figure.
SDL_VIDEODRIVER=dummy bash -c 'sleep 3; exec "$0" "$@"' "$src/scripts/play" --headless --frames 30 \
  --data-dir "$work/data" >"$work/figure.log" 2>&1 || fail "scripts/play failed: $(tail -3 "$work/figure.log")"
ms=$(sed -n 's/.*First frame drawn \([0-9]*\)\.[0-9] ms after start.*/\1/p' "$work/figure.log")
[ -n "$ms" ] || fail "no first-frame figure: $(tail -3 "$work/figure.log")"
[ "$ms" -lt 3000 ] || fail "the first frame is counted from the script's start: $ms ms"
echo "check_play_script: first frame drawn $ms ms after the game's start"

# SIGTERM to the script: the game hears it, flushes and ends with 0.
SDL_VIDEODRIVER=dummy "$src/scripts/play" --headless --data-dir "$work/data" >"$work/term.log" 2>&1 &
script=$!
for _ in $(seq 1 300); do
  grep -q "First frame drawn" "$work/term.log" && break
  sleep 0.1
done
kill -s TERM "$script"
code=0
wait "$script" || code=$?
[ "$code" -eq 0 ] || fail "SIGTERM: exit code $code: $(tail -3 "$work/term.log")"
grep -q "Stopping on signal" "$work/term.log" || fail "SIGTERM did not reach the game"

# No display: the game's first line names the command to run.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=x11,wayland "$src/scripts/play" --frames 5 \
  --data-dir "$work/data" >"$work/nodisplay.log" 2>&1 || code=$?
[ "$code" -eq 1 ] || fail "no display: exit code $code"
first=$(grep -v '^build: ' "$work/nodisplay.log" | head -1)
case $first in
  "quovana: there is no display"*"$src/scripts/play --headless"*) ;;
  *) fail "no display: the first line is: $first" ;;
esac
echo "check_play_script: scripts/play runs the game as its own process"
