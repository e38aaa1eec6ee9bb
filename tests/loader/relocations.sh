# Relocation details: 64-suffixed aliases, weak undefined references, copy
# relocations from a smaller object, RELR tables, and deferred
# (RTLD_LAZY) references bound once a later library defines them.
set -e
F=$TEST_DIR/fixtures
"$CC" -shared -fPIC -O1 -o libshrink.so "$F/libshrink_big.c"
# stat64 and lseek64 exist only as names the loader maps to stat and lseek;
# a stand-in library satisfies the link, then its DT_NEEDED entry is turned
# into an inert DT_DEBUG entry so that the names resolve against tarn.
printf 'int stat64(void){return 0;}\nlong lseek64(void){return 0;}\n' > fake64.c
gcc -shared -fPIC -nostdlib -Wl,-soname,libtarnfake64.so -o libtarnfake64.so fake64.c
"$CC" -O1 -o relocs "$F/relocs.c" -L. -lshrink -ltarnfake64 -Wl,-rpath,'$ORIGIN'
python3 - relocs <<'PY'
import struct, sys
path = sys.argv[1]
b = bytearray(open(path, 'rb').read())
shoff, = struct.unpack_from('<Q', b, 0x28)
shentsize, shnum, shstrndx = struct.unpack_from('<HHH', b, 0x3a)
secs = [struct.unpack_from('<IIQQQQIIQQ', b, shoff + i * shentsize) for i in range(shnum)]
dynamic = [s for s in secs if s[1] == 6][0]
dynstr = secs[dynamic[6]]
for off in range(dynamic[4], dynamic[4] + dynamic[5], 16):
    tag, val = struct.unpack_from('<qQ', b, off)
    if tag == 1:
        name = b[dynstr[4] + val:].split(b'\0')[0]
        if name == b'libtarnfake64.so':
            struct.pack_into('<qQ', b, off, 21, 0)
open(path, 'wb').write(b)
PY
"$CC" -shared -fPIC -O1 -o libshrink.so "$F/libshrink_small.c"
./relocs || exit 1
# RELR-packed relative relocations in the program and in a library.
if echo 'int main(void){return 0;}' | gcc -x c - -o /dev/null -Wl,-z,pack-relative-relocs 2>/dev/null; then
  "$CC" -shared -fPIC -O1 -Wl,-z,pack-relative-relocs -o libshrink.so "$F/libshrink_big.c"
  "$CC" -O1 -Wl,-z,pack-relative-relocs -o relocs_relr "$TEST_DIR/fixtures/tls.c" -I"$TARN_ROOT/tests"
  readelf -d relocs_relr | grep -q RELR || { echo "no RELR table was produced"; exit 1; }
  ./relocs_relr || { echo "RELR program failed"; exit 1; }
fi
# Deferred binding: a lazily opened library's missing function is bound
# when a later dlopen brings a global definition.
"$CC" -shared -fPIC -O1 -o libundef.so "$F/libundef.c"
"$CC" -shared -fPIC -O1 -o libdefines.so "$F/libdefines_missing.c"
cat > lazy.c <<'C'
#include <dlfcn.h>
int main(int argc, char **argv) {
  (void)argc;
  void *u = dlopen(argv[1], RTLD_LAZY);
  if (!u) return 1;
  if (dlopen(argv[2], RTLD_NOW | RTLD_GLOBAL) == 0) return 2;
  int (*f)(void) = (int (*)(void))dlsym(u, "calls_missing");
  return f && f() == 42 ? 0 : 3;
}
C
"$CC" -O1 -o lazy lazy.c
./lazy "$PWD/libundef.so" "$PWD/libdefines.so" || { echo "deferred binding failed: $?"; exit 1; }
# A program built without PIE owns the canonical address of a library
# function it takes the address of: the defining library's own address
# reference resolves to it, while a call from another library, relocated
# just before, reaches the definition.
cat > libaddr.c <<'C'
int answer(void) { return 42; }
void *answer_address(void) { return (void *)&answer; }
C
cat > libcall.c <<'C'
int answer(void);
int call_answer(void) { return answer() + 1; }
C
cat > addr.c <<'C'
int answer(void);
void *answer_address(void);
int call_answer(void);
int main(void) {
  if ((void *)&answer != answer_address()) return 1;
  if (answer() != 42 || call_answer() != 43) return 2;
  int (*f)(void) = (int (*)(void))answer_address();
  return f() == 42 ? 0 : 3;
}
C
"$CC" -shared -fPIC -O1 -o libaddr.so libaddr.c
"$CC" -shared -fPIC -O1 -o libcall.so libcall.c -L. -laddr
"$CC" -O1 -fno-pie -no-pie -o addr addr.c -L. -lcall -laddr -Wl,-rpath,'$ORIGIN'
readelf -rW libcall.so | grep -q 'JUMP_SLOT.*answer' && readelf -rW libaddr.so | grep -q 'GLOB_DAT.*answer' ||
  { echo "the libraries lack the call and address references"; exit 1; }
./addr || { echo "function address in a program built without PIE: status $?"; exit 1; }
