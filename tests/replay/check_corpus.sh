#!/usr/bin/env bash
# The replay corpus against one build of the program: each recorded game
# plays back to its recorded end (and a game chosen for a feature still
# shows it: shows.txt's least tracks and Bug Blasters), a replay of another physics build is
# refused (exit 2, one line naming both ids), and the seeded bot games print
# the recorded summaries. The desktop tests, the soak's sanitizer build and
# any other build run it alike.
#   check_corpus.sh PROGRAM [CORPUS_DIR]
set -uo pipefail
quovana=$1
corpus=${2:-$(cd "$(dirname "$0")" && pwd)/corpus}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d "${TMPDIR:-/tmp}/quovana-check-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "check_corpus: FAIL $*" >&2
  failed=1
}

ours=$("$quovana" --version | sed -n 's/^physics build //p')
recorded=$(cat "$corpus/physics-build")
if [ "$ours" != "$recorded" ]; then
  echo "check_corpus: the corpus was recorded by physics build $recorded; this is $ours." >&2
  echo "check_corpus: if the physics build changed on purpose, record it again: scripts/replay-corpus" >&2
  exit 1
fi

# What a game chosen for a feature must show: the least tracks and Bug
# Blasters its verification counts.
declare -A least_tracks=() least_bugs=()
if [ -f "$corpus/shows.txt" ]; then
  while IFS=$'\t' read -r name tracks bugs _; do
    case "$name" in '#'* | '') continue ;; esac
    least_tracks[$name]=$tracks
    least_bugs[$name]=$bugs
  done <"$corpus/shows.txt"
fi

for file in "$corpus"/*.qovr; do
  name=$(basename "$file" .qovr)
  out=$("$quovana" --headless --replay "$file" --verify --log-level warn 2>&1)
  status=$?
  played=$(sed -nE 's/^replay: the game played ([0-9]+) tracks? and ([0-9]+) Bug Blasters?$/\1 \2/p' <<<"$out")
  if [ "$status" != 0 ] || ! grep -q '^replay: verified' <<<"$out"; then
    fail "$name does not play back to its recorded end (exit $status): $(grep 'does not verify' <<<"$out")"
    echo "check_corpus: if the game changed on purpose, record the corpus again: scripts/replay-corpus" >&2
  elif [ -n "${least_tracks[$name]:-}" ] &&
    { [ -z "$played" ] || [ "${played% *}" -lt "${least_tracks[$name]}" ] || [ "${played#* }" -lt "${least_bugs[$name]}" ]; }; then
    fail "$name no longer shows what it was chosen for: ${played:-no count} (tracks, Bug Blasters); it must show at least ${least_tracks[$name]} ${least_bugs[$name]}"
  else
    echo "check_corpus: ok   $name ($(grep -o '[0-9.]* s of play in [0-9.]* s' <<<"$out")${played:+; tracks and Bug Blasters: $played})"
  fi
done

# Another physics build's replay: the same bytes with another id (the
# checksum mended), refused before anything is played.
other=$(printf '%s' "$ours" | tr '0-9a-f' '1-9a-f0')
python3 - "$corpus/short.qovr" "$work/other.qovr" "$ours" "$other" <<'PY'
import sys, zlib
data = open(sys.argv[1], "rb").read()[:-4].replace(sys.argv[3].encode(), sys.argv[4].encode(), 1)
open(sys.argv[2], "wb").write(data + zlib.crc32(data).to_bytes(4, "little"))
PY
"$quovana" --headless --replay "$work/other.qovr" --verify --log-level warn >"$work/other.out" 2>&1
status=$?
lines=$(wc -l <"$work/other.out")
if [ "$status" = 2 ] && [ "$lines" = 1 ] && grep -q "physics build $other" "$work/other.out" &&
  grep -q "physics build $ours" "$work/other.out"; then
  echo "check_corpus: ok   another physics build's replay is refused: $(cat "$work/other.out")"
else
  fail "another physics build's replay: exit $status, $lines lines: $(cat "$work/other.out")"
fi

while IFS=$'\t' read -r options want; do
  case "$options" in '#'* | '') continue ;; esac
  # shellcheck disable=SC2086
  got=$("$quovana" --headless --autoplay --scene game --games 1 --render-every 997 --log-level warn --data-dir "$work/bot" $options |
    grep '^autoplay: seed=')
  rm -rf "$work/bot"
  if [ "$got" = "$want" ]; then
    echo "check_corpus: ok   $options: $got"
  else
    fail "$options printed '$got'; recorded: '$want'"
  fi
done <"$corpus/summaries.txt"
exit "$failed"
