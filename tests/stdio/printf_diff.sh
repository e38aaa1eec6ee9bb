# Differential test of the printf engine against the host C library: the
# same random conversions (printf_diff.c) through both, in every rounding
# mode; outputs must match except where printf_diff.c documents that tarn
# differs on purpose.
set -e
src=$TEST_DIR/fixtures/printf_diff.c
gcc -O1 -fno-builtin -o host "$src"
"$CC" -O1 -fno-builtin -o tarn "$src"
status=0
for mode in 0 1 2 3; do
  ./host 150000 $mode $mode > host.out
  ./tarn 150000 $mode $mode > tarn.out
  # Lines marked '~' carry a known host fault: the same lines must be
  # marked on both sides, their text is not compared.
  grep -o '^~[0-9]*' host.out > host.marked || true
  grep -o '^~[0-9]*' tarn.out > tarn.marked || true
  if ! cmp -s host.marked tarn.marked; then
    echo "rounding mode $mode: marked lines differ"; diff host.marked tarn.marked | head -5; status=1
  fi
  grep -v '^~' host.out > host.cmp || true
  grep -v '^~' tarn.out > tarn.cmp || true
  if ! cmp -s host.cmp tarn.cmp; then
    echo "rounding mode $mode: $(diff host.cmp tarn.cmp | grep -c '^<') lines differ (< host, > tarn):"
    diff host.cmp tarn.cmp | head -20
    status=1
  fi
  lines=$(wc -l < tarn.out)
  [ "$lines" = 150000 ] || { echo "rounding mode $mode: $lines lines"; status=1; }
done
exit $status
