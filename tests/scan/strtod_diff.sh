# Differential test of strtof/strtod/strtold and strtol/strtoul against the
# host C library on random and hard inputs (strtod_diff.c), in every
# rounding mode.
set -e
src=$TEST_DIR/strtod_diff.c
gcc -O1 -o host "$src" -lm
"$CC" -O1 -o tarn "$src" -lm
./host gen 30000 > inputs
status=0
for mode in 0 1 2 3; do
  ./host conv $mode < inputs > host.out
  ./tarn conv $mode < inputs > tarn.out
  if ! cmp -s host.out tarn.out; then
    echo "rounding mode $mode: $(diff host.out tarn.out | grep -c '^<') lines differ (< host, > tarn):"
    paste -d '\n' inputs host.out tarn.out > joined
    diff host.out tarn.out | grep '^[0-9]' | head -8 | while read -r range; do
      n=${range%%[acd,]*}
      sed -n "${n}p" inputs | cut -c1-200
      sed -n "${n}p" host.out; sed -n "${n}p" tarn.out
    done
    status=1
  fi
done
exit $status
