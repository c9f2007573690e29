#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that the installed tree
# stands on its own: the program finds its library through its RPATH and its
# assets beside itself, from any directory, with the compiled-in asset
# directories (source tree, install prefix) turned off; and a stop by signal
# ends cleanly with the stored settings written.
#   check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/data"
prefix="$work/prefix"

fail() {
  echo "check_install: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/quovana lib/quovana/libquovana.so share/quovana/assets/GameText_en.txt share/quovana/assets/BlasterSheet.png \
         share/quovana/assets/quovana_icon.png share/applications/quovana.desktop \
         share/icons/hicolor/256x256/apps/quovana.png share/man/man6/quovana.6.gz share/doc/quovana/copyright \
         share/metainfo/invalid.quovana.quovana.metainfo.xml \
         share/doc/quovana/changelog.Debian.gz; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
# The library is the program's own: nothing of it in the public library path.
[ -z "$(find "$prefix/lib" -maxdepth 1 -name 'libquovana*' -print -quit)" ] || fail "libquovana is in $prefix/lib"

# Nothing from the current directory, and the library from the prefix, not
# from the build tree.
"$(dirname "$0")/check_runpath.sh" "$prefix/bin/quovana" || fail "the installed program's RUNPATH"
lib=$(ldd "$prefix/bin/quovana" | awk '/libquovana\.so/ {print $3}')
[ "$(readlink -f "$lib")" = "$(readlink -f "$prefix/lib/quovana/libquovana.so")" ] || fail "libquovana resolves to '$lib'"

# The manual page lists what --help lists; --licenses is the copyright file.
gzip -dc "$prefix/share/man/man6/quovana.6.gz" | grep -q 'data\\-dir' || fail "the manual page has no --data-dir"
"$prefix/bin/quovana" --licenses | cmp -s - "$prefix/share/doc/quovana/copyright" ||
  fail "--licenses differs from the installed copyright file"
# Every library the game links, but the C and C++ runtime, is named in it.
copyright=$prefix/share/doc/quovana/copyright
for needed in $(readelf -d "$prefix/lib/quovana/libquovana.so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  case $needed in
    libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | ld-linux*) continue ;;
  esac
  grep -qF " $needed" "$copyright" || fail "the copyright file does not name $needed"
done
# Its Files: paragraphs name what is installed (the package's usr/ is the prefix).
read -ra patterns <<<"$(awk '/^Files:/ {sub(/^Files:/, ""); on = 1} /^[^ ]/ && !/^Files:/ {on = 0} on {printf "%s ", $0}' "$copyright")"
for pattern in "${patterns[@]}"; do
  [ "$pattern" = "*" ] && continue
  matched=$(cd "$prefix" && compgen -G "${pattern#usr/}" || true)
  [ -n "$matched" ] || fail "the copyright file names $pattern, which is not installed"
done

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUOVANA_ASSETS_FALLBACK=0
unset QUOVANA_ASSETS

run() {  # run LOG ARGS...: the installed program from another directory
  local log=$1
  shift
  (cd "$work/elsewhere" && "$@" --headless --data-dir "$work/data" --log-level debug >"$log" 2>&1)
}

# Started by its path, and found on PATH (argv[0] is then a bare name).
run "$work/by-path.log" "$prefix/bin/quovana" --frames 300 --screenshot "$work/by-path.png" ||
  fail "the installed program failed: $(tail -3 "$work/by-path.log")"
run "$work/on-path.log" env PATH="$prefix/bin:$PATH" quovana --frames 300 --screenshot "$work/on-path.png" ||
  fail "the installed program failed from PATH: $(tail -3 "$work/on-path.log")"
for log in by-path on-path; do
  [ -s "$work/$log.png" ] || fail "no screenshot ($log)"
  if grep -qE "not found|could not be read" "$work/$log.log"; then
    fail "assets missing ($log): $(grep -m3 -E "not found|could not be read" "$work/$log.log")"
  fi
  grep -q "LanguageScene::init()" "$work/$log.log" || fail "the splash never handed over ($log)"
done

# Without its assets the installed program says so, names where it looked,
# and fails (the check above can fail).
mv "$prefix/share/quovana/assets" "$prefix/share/quovana/assets.away"
code=0
run "$work/no-assets.log" "$prefix/bin/quovana" --frames 5 || code=$?
grep -q "not found" "$work/no-assets.log" || fail "missing assets went unnoticed"
grep -qF "$prefix/share/quovana/assets" "$work/no-assets.log" || fail "missing assets: where it looked is not said"
[ "$code" -ne 0 ] || fail "missing assets: exit code 0"
mv "$prefix/share/quovana/assets.away" "$prefix/share/quovana/assets"

# A signal stops the loop like closing the window: exit code 0, settings on disk.
for sig in TERM INT; do
  rm -f "$work/data/settings.xml"
  (cd "$work/elsewhere" && exec "$prefix/bin/quovana" --headless --data-dir "$work/data" --log-level debug >"$work/sig$sig.log" 2>&1) &
  pid=$!
  for _ in $(seq 1 100); do
    grep -q "LanguageScene::init()" "$work/sig$sig.log" 2>/dev/null && break
    sleep 0.1
  done
  kill -s "$sig" "$pid"
  code=0
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "SIG$sig: exit code $code: $(tail -3 "$work/sig$sig.log")"
  grep -q "Stopping on signal" "$work/sig$sig.log" || fail "SIG$sig: the loop did not see the signal"
  [ -s "$work/data/settings.xml" ] || fail "SIG$sig: the settings were not written"
done
echo "check_install: the installed tree runs on its own"
