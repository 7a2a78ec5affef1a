#!/usr/bin/env bash
# Vector files are built for their instruction set as a whole (scintara_vector_flags), so any
# inline function they emit out of line carries those instructions. Where the plain files emit
# the same function, the linker keeps one copy for both, and a processor without the
# instruction set could run vector code on the plain path. Here every function that a vector
# object emits as a shared (weak) copy must belong to a namespace that only vector files use
# (its name ends in "avx2" or "avx512", or "avx512" and the extension letters); shared helpers are always inlined instead.
#   tests/check_vector_objects.sh ARCHIVE...
set -euo pipefail
offenders=$(nm -A -C --defined-only "$@" | awk '
  { n = split($1, part, ":"); member = part[n - 1] }
  member ~ /_avx(2|512[a-z]*)\.cpp\.o$/ && $2 ~ /^[WVu]$/ {
    name = $0; sub(/^[^ ]+ [WVu] /, "", name)
    if (name !~ /^DW\.ref\./ && name !~ /avx(2|512[a-z]*)::/) print member ": " name
  }')
if [ -n "$offenders" ]; then
  echo "vector objects emit shared copies of functions that plain code may use:"
  echo "$offenders"
  exit 1
fi
echo "vector objects emit no shared code"
