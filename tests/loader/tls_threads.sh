# Library TLS across threads, including a library opened while threads run.
set -e
F=$TEST_DIR/fixtures
"$CC" -shared -fPIC -O1 -o liba.so "$F/liba.c"
"$CC" -shared -fPIC -O1 -o libtls_late.so "$F/libtls_dyn.c"
"$CC" -O1 -o dl_threads "$F/dl_threads.c" -L. -la -Wl,-rpath,'$ORIGIN' -lpthread
./dl_threads "$PWD" > out.txt || { cat out.txt; exit 1; }
"$CC" -shared -fPIC -O1 -mtls-dialect=gnu2 -o libtls_late.so "$F/libtls_dyn.c"
./dl_threads "$PWD" > out.txt || { echo "with TLS descriptors:"; cat out.txt; exit 1; }
