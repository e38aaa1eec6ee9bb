# A process-shared robust mutex whose owner process dies (needs fork).
prog=$TEST_DIR/fixtures/robust_process.c
if ! nm -D --defined-only "$TARN_ROOT/lib/libc.so" | grep -qw fork; then
  echo "fork is not in the library yet"; exit 77
fi
"$CC" -O1 -g -I"$TARN_ROOT/tests" -o robust_process "$prog" || exit 1
timeout 30 ./robust_process
