#!/bin/bash
# Builds one test program with bin/tarn-gcc.  Extra compiler flags come from
# tests/<sub>/<name>.flags, extra link flags from <name>.ldflags.  A test that
# fails to build becomes a script that prints the compiler's output and fails.
src=$1 out=$2
base=${src%.c}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$(dirname "$out")"
flags=; ldflags=
[ -f "$base.flags" ] && flags=$(cat "$base.flags")
[ -f "$base.ldflags" ] && ldflags=$(cat "$base.ldflags")
if ! "$root/bin/tarn-gcc" -O1 -g -Wall -Werror=implicit-function-declaration -I"$root/tests" $flags -o "$out" "$src" $ldflags > "$out.log" 2>&1; then
  { echo "#!/bin/sh"; echo "echo 'build failed: $src'"; echo "cat '$root/$out.log'"; echo "exit 99"; } > "$out"
  chmod +x "$out"
fi
exit 0
