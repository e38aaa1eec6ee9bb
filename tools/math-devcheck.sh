#!/bin/bash
# Builds tools/math-devcheck against a copy of tarn's mathematics objects
# (symbols prefixed with t_) and runs it with the given arguments.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${MATH_DEVCHECK_DIR:-/tmp/tarn-math-devcheck}
mkdir -p "$out/obj"
cd "$root"
objs=()
for src in math/*.cc; do
  make -s "build/obj/$src.o" >&2
  o="$out/obj/$(basename "$src").o"
  objcopy --prefix-symbols=t_ "build/obj/$src.o" "$o"
  # Calls into the compiler's runtime (libgcc) keep their names.
  for sym in $(nm -u "$o" | awk '$2 ~ /^t___/ {print $2}'); do
    objcopy --redefine-sym "$sym=${sym#t_}" "$o"
  done
  objs+=("$o")
done
gcc -O1 -g -o "$out/math-devcheck" tools/math-devcheck.c "${objs[@]}" tools/math-devcheck-shim.c -lmpfr -lgmp -lm
exec "$out/math-devcheck" "$@"
