#!/usr/bin/env bash
# The corpus check fails a game that no longer shows what it was chosen for:
# the Bug Blaster game, asked to show one Bug Blaster more than it has, and
# the track-change game asked for a track more. The games themselves still
# verify.
#   check_corpus_shows.sh PROGRAM
set -uo pipefail
quovana=$1
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
work=$(mktemp -d "${TMPDIR:-/tmp}/quovana-corpus-shows.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
for case in "bug-blaster 1 2" "track-change 9 0"; do
  read -r name tracks bugs <<<"$case"
  rm -rf "$work/corpus" && mkdir "$work/corpus"
  cp "$corpus/$name.qovr" "$corpus/short.qovr" "$corpus/physics-build" "$work/corpus/"
  printf '%s\t%s\t%s\t-\n' "$name" "$tracks" "$bugs" >"$work/corpus/shows.txt"
  : >"$work/corpus/summaries.txt"
  out=$("$(dirname "$0")/check_corpus.sh" "$quovana" "$work/corpus" 2>&1)
  status=$?
  if [ "$status" = 1 ] && grep -q "FAIL $name no longer shows what it was chosen for" <<<"$out"; then
    echo "check_corpus_shows: ok   $name asked for $tracks tracks and $bugs Bug Blasters fails"
  else
    echo "check_corpus_shows: FAIL $name asked for $tracks tracks and $bugs Bug Blasters: exit $status: $out" >&2
    failed=1
  fi
done
exit "$failed"
