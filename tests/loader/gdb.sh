# gdb lists a tarn program's shared libraries and stops in their functions.
command -v gdb >/dev/null || { echo "gdb not installed"; exit 77; }
set -e
F=$TEST_DIR/fixtures
mkdir -p a b
"$CC" -shared -fPIC -O1 -o a/liba.so "$F/liba.c"
"$CC" -shared -fPIC -O1 -o b/libb.so "$F/libb.c" -La -la -Wl,-rpath,'$ORIGIN/../a'
"$CC" -O1 -o chain "$F/chain.c" -Lb -lb -La -la -Wl,-rpath,'$ORIGIN/b:$ORIGIN/a'
printf 'set pagination off\nset breakpoint pending on\nbreak a_get\nrun\ninfo sharedlibrary\nbt\nkill\n' > cmds
timeout 60 gdb -q -batch -nx -x cmds ./chain > gdb.txt 2>&1 || true
grep -q "in a_get () from .*/a/liba.so" gdb.txt && grep -q "b/libb.so" gdb.txt && grep -q "lib/libc.so" gdb.txt &&
  grep -q "in b_get ()" gdb.txt || { echo "gdb session:"; cat gdb.txt; exit 1; }
