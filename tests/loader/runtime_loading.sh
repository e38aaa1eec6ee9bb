# dlopen from constructors and destructors, self names, and malformed files.
set -e
F=$TEST_DIR/fixtures
"$CC" -shared -fPIC -O1 -o libselfopen.so "$F/libselfopen.c"
"$CC" -O1 -o ctor_dlopen "$F/ctor_dlopen.c"
got=$(./ctor_dlopen "$PWD")
want=$(printf 'main-ok\nCannot dlopen while program is exiting.')
[ "$got" = "$want" ] || { echo "got: $got"; echo "want: $want"; exit 1; }

# Malformed and foreign files are refused without crashing the loader.
"$CC" -shared -fPIC -O1 -o libgood.so "$F/libtls_dyn.c"
python3 - <<'PY'
import struct
good = open('libgood.so', 'rb').read()
def patch(name, off, data):
    b = bytearray(good); b[off:off + len(data)] = data; open(name, 'wb').write(b)
patch('lib32.so', 4, b'\x01')                    # ELFCLASS32
patch('libbig.so', 5, b'\x02')                   # big-endian
patch('libarm.so', 18, struct.pack('<H', 183))   # another machine
patch('libphent.so', 54, struct.pack('<H', 8))   # program headers too small
patch('libphnum.so', 56, struct.pack('<H', 0xffff))  # absurd number of headers
open('libshort.so', 'wb').write(good[:40])       # truncated header
open('libtext.so', 'w').write('not an ELF file at all\n' * 10)
PY
cat > probe.c <<'C'
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    void *h = dlopen(argv[i], RTLD_NOW);
    const char *e = h ? "loaded" : dlerror();
    syscall(1, 1, argv[i], strlen(argv[i])); syscall(1, 1, ": ", 2);
    syscall(1, 1, e, strlen(e)); syscall(1, 1, "\n", 1);
  }
  return 0;
}
C
"$CC" -O1 -o probe probe.c
./probe ./lib32.so ./libbig.so ./libarm.so ./libphent.so ./libshort.so ./libtext.so ./libphnum.so ./libgood.so > probe.txt
for f in lib32 libbig libarm libphent libshort libtext; do
  grep -q "^./$f.so: Error loading shared library ./$f.so: Exec format error$" probe.txt || { echo "$f:"; cat probe.txt; exit 1; }
done
grep -q "^./libphnum.so: Error loading shared library" probe.txt || { cat probe.txt; exit 1; }
grep -q "^./libgood.so: loaded$" probe.txt || { cat probe.txt; exit 1; }
# A foreign library met on a search path is skipped: the search goes on.
mkdir -p first second
cp lib32.so first/libgood.so
cp libgood.so second/libgood.so
LD_LIBRARY_PATH=$PWD/first:$PWD/second ./probe libgood.so | grep -q "^libgood.so: loaded$" ||
  { echo "search did not go on past a foreign file"; LD_LIBRARY_PATH=$PWD/first:$PWD/second ./probe libgood.so; exit 1; }
