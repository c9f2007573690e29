#!/usr/bin/env bash
# Every RUNPATH (or RPATH) entry of the programs given is a directory named
# outright: an empty entry, as in "dir::", makes the loader look in the
# current directory, so a library planted where the program is started from
# would be loaded.
#   check_runpath.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  paths=$(readelf -d "$program" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || { echo "check_runpath: $program has no RUNPATH" >&2; status=1; continue; }
  case ":$paths:" in
    *::*) echo "check_runpath: $program: RUNPATH [$paths] has an empty entry (the current directory)" >&2; status=1 ;;
  esac
done
exit $status
