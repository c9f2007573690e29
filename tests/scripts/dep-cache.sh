#!/usr/bin/env bash
# scripts/dep-cache with a small stand-in build: two runs at once build once
# and both get the good cache; a cache marked complete that lacks a library
# is built again; a build that leaves a library out makes no cache.
#   tests/scripts/dep-cache.sh ROOT
set -euo pipefail
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dep-cache-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The stand-in has the real builds' shape: its key from its own text, the
# check of a finished cache, then a slow build into $prefix.partial.
mkdir -p "$work/scripts"
cat >"$work/scripts/fake-deps.build" <<'BUILD'
#!/usr/bin/env bash
set -euo pipefail
recipe=$(sha256sum <"$0" | cut -c1-12)
base=${FAKE_CACHE:-/nonexistent}
prefix=$base/fake-$recipe

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
echo built >>"$FAKE_LOG"
rm -rf "$prefix.partial"
mkdir -p "$prefix.partial/lib" "$prefix.partial/include"
sleep 1
echo archive >"$prefix.partial/lib/liba.a"
[ -n "${FAKE_OMIT:-}" ] || echo archive >"$prefix.partial/lib/libb.a"
echo header >"$prefix.partial/include/a.h"
touch "$prefix.partial/.complete"
rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
echo "$prefix"
BUILD
chmod +x "$work/scripts/fake-deps.build"
export FAKE_CACHE=$work/cache FAKE_LOG=$work/builds.log
run() { "$root/scripts/dep-cache" "$work/scripts/fake-deps.build" FAKE_CACHE lib/liba.a lib/libb.a include/a.h; }
builds() { wc -l <"$FAKE_LOG" 2>/dev/null || echo 0; }

# Two at once: one builds, the other waits and takes the same cache.
run >"$work/out1" 2>"$work/err1" &
first=$!
sleep 0.3
run >"$work/out2" 2>"$work/err2" || fail "the second run failed: $(cat "$work/err2")"
wait "$first" || fail "the first run failed: $(cat "$work/err1")"
prefix=$(cat "$work/out1")
[ "$(cat "$work/out2")" = "$prefix" ] || fail "the runs named different caches: $prefix, $(cat "$work/out2")"
[ "$(builds)" -eq 1 ] || fail "two runs at once built $(builds) times"
grep -q "waiting for another build" "$work/err2" || fail "the second run did not wait: $(cat "$work/err2")"
for f in .complete lib/liba.a lib/libb.a include/a.h; do
  [ -f "$prefix/$f" ] || fail "the cache lacks $f"
done
[ -z "$(find "$FAKE_CACHE" -mindepth 1 -maxdepth 1 -name '.*' ! -name '*.lock')" ] ||
  fail "left behind: $(ls -A "$FAKE_CACHE")"

# A finished cache is handed out without building.
[ "$(run 2>/dev/null)" = "$prefix" ] && [ "$(builds)" -eq 1 ] || fail "a finished cache was built again"

# Marked complete, a library missing: built again.
rm "$prefix/lib/libb.a"
[ "$(run 2>"$work/err3")" = "$prefix" ] || fail "an incomplete cache was not rebuilt: $(cat "$work/err3")"
grep -q "lacks lib/libb.a: building it again" "$work/err3" || fail "no word of the missing library: $(cat "$work/err3")"
[ "$(builds)" -eq 2 ] && [ -f "$prefix/lib/libb.a" ] || fail "the rebuilt cache lacks lib/libb.a"

# What a killed build left beside the cache goes with the next build.
mkdir -p "$FAKE_CACHE/.$(basename "$prefix").build.killed/lib"
rm -rf "$prefix"
[ "$(run 2>/dev/null)" = "$prefix" ] || fail "no cache after a killed build's leftovers"
[ ! -e "$FAKE_CACHE/.$(basename "$prefix").build.killed" ] || fail "a killed build's folder was left"

# A build that leaves a library out fails and makes no cache.
rm -rf "$prefix"
if FAKE_OMIT=1 run >"$work/out4" 2>"$work/err4"; then fail "a build without lib/libb.a succeeded"; fi
grep -q "finished without lib/libb.a" "$work/err4" || fail "no word of the missing library: $(cat "$work/err4")"
[ ! -e "$prefix" ] || fail "a cache without lib/libb.a was put in place"
[ -z "$(find "$FAKE_CACHE" -mindepth 1 -maxdepth 1 ! -name '*.lock')" ] || fail "left behind: $(ls -A "$FAKE_CACHE")"
echo "dep-cache: all cases pass"
