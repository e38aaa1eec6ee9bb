# Builds differential.c against tarn and against the host C library and
# compares every result.
set -e
gcc -O1 -o host "$TEST_DIR/differential.c"
"$CC" -O1 -fno-builtin -o tarn "$TEST_DIR/differential.c"
./host > host.out
./tarn > tarn.out
if ! cmp -s host.out tarn.out; then
  echo "results differ from the host C library (host < > tarn):"
  diff host.out tarn.out | head -40
  exit 1
fi
echo "$(wc -l < host.out) results agree"
