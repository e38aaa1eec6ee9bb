# The string kernels have SSE2 and AVX2 forms chosen by a CPU check; on a
# machine with AVX2 the ordinary tests exercise only the AVX2 forms.  This
# builds the kernels once more with the check forced to SSE2, links them
# into the block, scan and search tests (ahead of the host C library, which
# supplies only the system-call wrapper the tests print with) and runs them.
set -e
root=$TARN_ROOT
inc=$(gcc -print-file-name=include)
flags="-std=c++20 -O2 -fPIC -ffreestanding -nostdinc -nostdinc++ -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -fvisibility=hidden -fno-stack-protector -fno-tree-loop-distribute-patterns
  -D__TARN_LIBRARY_BUILD -DTARN_STRING_VECTOR_LEVEL=1 -I$root -I$root/include -isystem $inc"
objs=
for f in memcpy memmove memset memcmp strlen memchr strchr strcmp strcpy strncpy strstr strspn \
         strcasecmp strcasestr strverscmp strtok wcs wcscpy wcsstr wcscasecmp wctype cpu; do
  g++ $flags -c "$root/string/$f.cc" -o "$f.o"
  objs="$objs $f.o"
done
g++ $flags -mavx2 -c "$root/string/avx2.cc" -o avx2.o
for t in memory memscan pages search wide; do
  gcc -O1 -fno-builtin -nostdinc -isystem "$root/include" -isystem "$inc" -I"$root/tests" \
    -c "$TEST_DIR/$t.c" -o "$t.o"
  gcc -o "$t" "$t.o" $objs avx2.o
  # The kernels above must be the ones linked, not the host's.
  nm "$t" | grep -q ' T strlen$' || { echo "$t: kernels not linked"; exit 1; }
  ./"$t" || { echo "$t failed on the SSE2 kernels"; exit 1; }
done
echo "SSE2 kernels pass"
