#!/usr/bin/env bash
# The game computes with its own maths (engine/Maths.h), never the
# platform's: neither the library nor the program imports a transcendental
# function, and the library defines ours.
#   check_maths_imports.sh LIBRARY PROGRAM
set -euo pipefail
names='(sin|cos|tan|sincos|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|exp10|expm1|log|log2|log10|log1p|logb|pow|pow10|hypot|cbrt|erf|erfc|lgamma|tgamma|j0|j1|y0|y1)[fl]?'
status=0
for file in "$@"; do
  found=$(nm -D --undefined-only "$file" | awk '{print $2}' | sed 's/@.*//' | grep -E "^(__)?${names}(_finite)?$" || true)
  if [ -n "$found" ]; then
    echo "$file imports the platform's maths: $(echo $found)" >&2
    status=1
  fi
done
defined=$(nm -D --defined-only "$1" | awk '{print $3}')
missing=$(for f in qov_sinf qov_cosf qov_sincosf qov_atan2f qov_expf qov_powf qov_sin qov_pow; do
  grep -qx "$f" <<<"$defined" || echo "$f"; done)
if [ -n "$missing" ]; then
  echo "$1 does not define $(echo $missing)" >&2
  status=1
fi
[ "$status" = 0 ] && echo "$*: no maths from the platform"
exit "$status"
