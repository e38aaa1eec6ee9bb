#!/bin/bash
# Accuracy of every real function in every precision against the committed
# reference data set (correctly rounded results from MPFR), measured for
# tarn and, on the same inputs, for the host C library.  Prints one table;
# fails when a function exceeds its bar (tests/math/functions.h): 0 ulp for
# the exact functions, at most 1 ulp for the core ones, and for the rest no
# worse than the host's maximum on the same inputs.
src=$TEST_DIR/accuracy/accuracy.c
data=$TEST_DIR/data/reference.bin
[ -f "$data" ] || { echo "missing $data"; exit 1; }
"$CC" -O2 -o tarn_accuracy "$src" || exit 1
if ! gcc -O2 -o host_accuracy "$src" -lm 2>host_build.log; then
  echo "host build failed:"; cat host_build.log; exit 1
fi
./tarn_accuracy "$data" > tarn.txt || { echo "tarn run failed"; cat tarn.txt; exit 1; }
./host_accuracy "$data" > host.txt || { echo "host run failed"; exit 1; }
grep -o 'P([DFL], [a-z0-9]*, [A-Z]*, [A-Z]*)' "$TEST_DIR/functions.h" |
  sed 's/P(\(.\), \([a-z0-9]*\), [A-Z]*, \([A-Z]*\))/\2 \1 \3/' > bars.txt
awk '
  FILENAME == "bars.txt" { bar[$1 " " $2] = $3; next }
  FILENAME == "host.txt" { hmax[$1 " " $2] = $3; hbad[$1 " " $2] = $4; next }
  {
    key = $1 " " $2
    if ($3 == "missing") { printf "%-10s %s  missing in tarn\n", $1, $2; fail++; next }
    b = bar[key]; t = ($3 == "huge") ? 1e300 : $3 + 0; h = (hmax[key] == "huge") ? 1e300 : hmax[key] + 0
    ok = (b == "EXACT") ? (t == 0) : (b == "ONE") ? (t <= 1) : (t <= h + 0.0005)
    if (!ok) fail++
    printf "%-10s %s  tarn %9s ulp, %5d over 1 ulp   host %9s ulp, %5d over 1   bar %-5s %s%s\n",
      $1, $2, $3, $4, hmax[key], hbad[key], b, ok ? "ok" : "FAIL", ok ? "" : "  (worst input " $7 " " $8 ")"
  }
  END { if (fail) { print fail " function(s) beyond their bar"; exit 1 } }
' bars.txt host.txt tarn.txt
