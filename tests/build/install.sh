# `make install` puts headers, libraries, start files and a driver under a
# prefix; the installed driver builds a program that runs on the installed
# library.  tarn-gcc -shared builds a library that needs only libc.so.
set -e
make -s -C "$TARN_ROOT" install prefix="$PWD/inst" >/dev/null
for f in lib/libc.so lib/crt1.o lib/Scrt1.o lib/crti.o lib/crtn.o lib/libm.a lib/libpthread.a lib/libdl.a \
         lib/librt.a lib/libutil.a lib/libxnet.a lib/libcrypt.a include/stdlib.h bin/tarn-gcc; do
  [ -e "inst/$f" ] || { echo "missing after install: $f"; exit 1; }
done
inst/bin/tarn-gcc -O2 -o hello "$TARN_ROOT/examples/hello.c" -lm -lpthread -ldl -lrt -lutil -lxnet -lcrypt
interp=$(readelf -l hello | sed -n 's/.*Requesting program interpreter: \(.*\)]/\1/p')
[ "$interp" = "$PWD/inst/lib/libc.so" ] || { echo "interpreter is '$interp'"; exit 1; }
./hello > out.txt
[ -s out.txt ] || { echo "installed hello printed nothing"; exit 1; }
needed=$(readelf -d hello | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ "$needed" = "libc.so" ] || { echo "hello needs: $needed"; exit 1; }

printf '#include <stdlib.h>\nint twice(int x) { return getenv("X") ? x : 2 * x; }\n' > lib.c
"$CC" -shared -fPIC -O2 -o libtwice.so lib.c
needed=$(readelf -d libtwice.so | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ "$needed" = "libc.so" ] || { echo "shared library needs: $needed"; exit 1; }
