# The library itself: entry _dlstart, usable as an interpreter, no
# constructors, no exported C++ symbols, no undefined symbols.
set -e
"$TARN_ROOT/tools/check-library.sh" "$TARN_ROOT/lib/libc.so"
readelf -h "$TARN_ROOT/lib/libc.so" | grep -q 'DYN' || { echo "not a shared object"; exit 1; }
soname=$(readelf -d "$TARN_ROOT/lib/libc.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libc.so ] || { echo "soname '$soname'"; exit 1; }
# No host header is reachable from the library build: compiling a file that
# includes a header tarn lacks must fail.
if g++ -std=c++20 -ffreestanding -nostdinc -nostdinc++ -I"$TARN_ROOT" -I"$TARN_ROOT/include" \
     -isystem "$(gcc -print-file-name=include)" -fsyntax-only -x c++ - <<< '#include <gnu/stubs.h>' 2>/dev/null; then
  echo "a host header was found by the library's include path"; exit 1
fi
