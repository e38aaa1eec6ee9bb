# Shared libraries: dependency chains through RUNPATH with $ORIGIN, copy
# relocations, TLS in libraries, constructor and destructor order, malloc
# interposition, LD_PRELOAD with RTLD_NEXT, list mode, LD_LIBRARY_PATH.
set -e
F=$TEST_DIR/fixtures
mkdir -p a b
"$CC" -shared -fPIC -O1 -o a/liba.so "$F/liba.c"
"$CC" -shared -fPIC -O1 -o b/libb.so "$F/libb.c" -La -la -Wl,-rpath,'$ORIGIN/../a'
"$CC" -O1 -o chain "$F/chain.c" -Lb -lb -La -la -Wl,-rpath,'$ORIGIN/b:$ORIGIN/a'
want="init:a init:b init:prog main 236 107 4 11 0 224 fini:prog fini:b fini:a "
got=$(./chain; echo x)
[ "$got" = "${want}x" ] || { echo "chain: got '$got'"; echo "      want '${want}x'"; exit 1; }
(cd / && "$OLDPWD/chain" > /dev/null) || { echo "chain fails when run from another directory"; exit 1; }

# Without RUNPATH, LD_LIBRARY_PATH finds the libraries.
"$CC" -O1 -o chain_norpath "$F/chain.c" -Lb -lb -La -la -Wl,-rpath-link,a
set +e
./chain_norpath > /dev/null 2> err.txt; rc=$?
set -e
[ $rc = 127 ] && grep -q "Error loading shared library libb.so: No such file or directory (needed by ./chain_norpath)" err.txt ||
  { echo "missing library: status $rc, $(cat err.txt)"; exit 1; }
LD_LIBRARY_PATH=$PWD/a:$PWD/b ./chain_norpath > /dev/null || { echo "LD_LIBRARY_PATH not used"; exit 1; }
# Entries that are missing or not directories are passed over, a library
# missing from every entry is reported as missing, and the search leaves no
# descriptor open for the program.
set +e
LD_LIBRARY_PATH=/nonexistent:$F/chain.c:$PWD/a ./chain_norpath > /dev/null 2> err.txt; rc=$?
set -e
[ $rc = 127 ] && grep -q "Error loading shared library libb.so: No such file or directory (needed by ./chain_norpath)" err.txt ||
  { echo "missing library after odd entries: status $rc, $(cat err.txt)"; exit 1; }
LD_LIBRARY_PATH=/nonexistent:$F/chain.c:$PWD/a:$PWD/b ./chain_norpath > /dev/null || { echo "odd LD_LIBRARY_PATH entries"; exit 1; }
cat > fds.c <<'C'
#include <sys/stat.h>
extern int a_data;
int main(void) {
  struct stat st;
  for (int fd = 0; fd < 256; fd++)
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return 1;
  return a_data ? 0 : 2;
}
C
"$CC" -O1 -o fds fds.c -La -la
LD_LIBRARY_PATH=/nonexistent:$PWD/b:$PWD/a ./fds || { echo "a directory stayed open after the library search: $?"; exit 1; }

# List mode, through the tarn-ldd name and through --list.
"$TARN_ROOT/bin/tarn-ldd" ./chain > list1.txt
"$TARN_ROOT/lib/libc.so" --list ./chain > list2.txt
for f in list1.txt list2.txt; do
  grep -q "^	libb.so => ./b/libb.so (0x" $f && grep -q "^	liba.so => " $f && grep -q "^	libc.so => " $f ||
    { echo "list mode output:"; cat $f; exit 1; }
done
grep -q "init:" list1.txt && { echo "list mode ran constructors"; exit 1; }

# Direct invocation: options and the program's argv[0].
"$CC" -O1 -o args "$F/args.c"
got=$("$TARN_ROOT/lib/libc.so" --argv0 renamed ./args one two)
[ "$got" = "3 renamed one two" ] || { echo "--argv0: '$got'"; exit 1; }
got=$("$TARN_ROOT/lib/libc.so" --library-path=$PWD/a:$PWD/b -- ./chain_norpath | head -c 6)
[ "$got" = "init:a" ] || { echo "--library-path=: '$got'"; exit 1; }
got=$("$TARN_ROOT/lib/libc.so" --library-path $PWD/a:$PWD/b ./chain_norpath | head -c 6)
[ "$got" = "init:a" ] || { echo "--library-path VALUE: '$got'"; exit 1; }
set +e
"$TARN_ROOT/lib/libc.so" 2> usage.txt; rc1=$?
"$TARN_ROOT/lib/libc.so" --listing ./args 2>> usage.txt; rc2=$?
"$TARN_ROOT/lib/libc.so" ./no-such-program 2> nosuch.txt; rc3=$?
"$TARN_ROOT/lib/libc.so" "$F/args.c" 2> notelf.txt; rc4=$?
set -e
[ $rc1 = 1 ] && [ $rc2 = 1 ] && [ "$(grep -c '^tarn libc (x86_64)$' usage.txt)" = 2 ] && grep -q '^Usage: .* \[options\] \[--\] pathname \[args\]$' usage.txt ||
  { echo "usage: $rc1 $rc2"; cat usage.txt; exit 1; }
[ $rc3 = 1 ] && grep -q ": cannot load ./no-such-program: No such file or directory" nosuch.txt || { echo "cannot load: $rc3"; cat nosuch.txt; exit 1; }
[ $rc4 = 1 ] && grep -q ": Not a valid dynamic program" notelf.txt || { echo "not valid: $rc4"; cat notelf.txt; exit 1; }

# A program's own malloc serves the library's calls for the program.
"$CC" -O1 -fno-builtin -o mymalloc "$F/mymalloc.c"
[ "$(./mymalloc)" = ok ] || { echo "malloc interposition failed"; exit 1; }

# LD_PRELOAD replaces a library function; RTLD_NEXT reaches the original.
"$CC" -shared -fPIC -O1 -o libpre.so "$F/preload.c"
"$CC" -O1 -o uses_getenv "$F/uses_getenv.c"
got=$(HOME=/h LD_PRELOAD=$PWD/libpre.so ./uses_getenv)
[ "$got" = "from-preload /h" ] || { echo "LD_PRELOAD: '$got'"; exit 1; }
got=$(HOME=/h LD_PRELOAD="  /nonexistent/libx.so: $PWD/libpre.so" ./uses_getenv)
[ "$got" = "from-preload /h" ] || { echo "LD_PRELOAD with a missing entry: '$got'"; exit 1; }
got=$(HOME=/h ./uses_getenv)
[ "$got" = "(none) /h" ] || { echo "without preload: '$got'"; exit 1; }

# dlopen and friends.
"$CC" -shared -fPIC -O1 -o libundef.so "$F/libundef.c"
"$CC" -shared -fPIC -O1 -o libtls_gd.so "$F/libtls_dyn.c"
"$CC" -shared -fPIC -O1 -mtls-dialect=gnu2 -o libtls_desc.so "$F/libtls_dyn.c"
"$CC" -shared -fPIC -O1 -ftls-model=initial-exec -o libtls_ie.so "$F/libtls_dyn.c"
"$CC" -shared -fPIC -O1 -Wl,--version-script="$F/versioned.map" -o libversioned.so "$F/libversioned.c"
cp a/liba.so .
"$CC" -O1 -rdynamic -o dl "$F/dl.c"
./dl "$PWD"
