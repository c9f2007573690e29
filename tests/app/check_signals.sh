#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP (the terminal closed) stop a running game
# promptly and cleanly, with the stored settings written, even with a FIFO
# at each stored file's name (once a start that blocked for good in the
# open, where no signal could stop it), or with the data folder's lock held
# by a copy of the game that is stuck (the flush waits a little, then
# writes without it).
#   check_signals.sh BUILD_DIR WORK_DIR
set -uo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
fail() {
  echo "check_signals: $*" >&2
  failed=1
}

for signal in TERM INT HUP; do
  for data in plain fifos locked; do
    dir="$work/$signal-$data"
    mkdir -p "$dir"
    holder=""
    if [ "$data" = fifos ]; then
      for name in settings.xml service.xml quovana.lock; do mkfifo "$dir/$name"; done
    elif [ "$data" = locked ]; then
      # Held for longer than the game waits for it.
      flock -o "$dir/quovana.lock" sleep 10 </dev/null >/dev/null 2>&1 &
      holder=$!
    fi
    "$build/quovana" --headless --scene game --autoplay --seed 3 --render-every 97 --data-dir "$dir" \
      --log-level info >"$dir.out" 2>"$dir.err" &
    pid=$!
    # Well into the game (it set the played-once flag, in memory only).
    for _ in $(seq 1 100); do
      grep -q "First frame drawn" "$dir.err" && break
      sleep 0.05
    done
    sleep 0.5
    kill -"$signal" "$pid"
    stopped=0
    for _ in $(seq 1 100); do
      if ! kill -0 "$pid" 2>/dev/null; then stopped=1; break; fi
      sleep 0.05
    done
    if [ "$stopped" = 0 ]; then
      fail "SIG$signal ($data): still running 5 s later"
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      [ -z "$holder" ] || kill "$holder" 2>/dev/null
      continue
    fi
    wait "$pid"
    rc=$?
    [ "$rc" = 0 ] || fail "SIG$signal ($data): exit code $rc (see $dir.err)"
    if [ -f "$dir/settings.xml" ] && [ ! -L "$dir/settings.xml" ]; then
      grep -q '<value key="PLAYEDONCE">true</value>' "$dir/settings.xml" ||
        fail "SIG$signal ($data): the settings were not flushed on the way out"
    else
      fail "SIG$signal ($data): settings.xml is not a file"
    fi
    if [ "$data" = fifos ]; then
      grep -q "Settings file $dir/settings.xml is unreadable (a FIFO)" "$dir.err" ||
        fail "SIG$signal ($data): the FIFO at settings.xml is not named in the log"
    elif [ "$data" = locked ]; then
      grep -q "Cannot take the lock $dir/quovana.lock" "$dir.err" ||
        fail "SIG$signal ($data): the lock held elsewhere is not named in the log"
      kill "$holder" 2>/dev/null
      wait "$holder" 2>/dev/null
    fi
  done
done
exit "$failed"
