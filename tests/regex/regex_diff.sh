#!/bin/bash
# regcomp/regexec and fnmatch against the host C library on generated
# patterns (see regex_diff.c for what is left out and why).
set -e
gcc -O2 -w -o host_diff "$TEST_DIR/generators/regex_diff.c"
"$CC" -O2 -o tarn_diff "$TEST_DIR/generators/regex_diff.c"
./host_diff > host.txt
./tarn_diff > tarn.txt

# Records where the host is wrong and tarn gives the leftmost-longest
# answer:
#  - \(a\?a\)\+\1 on "aaa": two iterations "a" "a" and the back
#    reference "a" make 1,4; the host stops at 1,3;
#  - a*a*\B on "ba": \B holds between "b" and "a", so the match is 1,1;
#    the host does not find it there and reports 2,2 (the end).
cat > known.txt <<'KNOWN'
r 0 \(a\?a\{1\}\)\+\1 comp=0
r 4 a*a*\B comp=0
KNOWN

flatten() {
  awk 'NR == FNR { known[$0] = 1; next }
    /^[^ ]/ { head = $0; skip = (head in known); print head; next }
    !skip { print head " |" $0 }' known.txt "$1"
}
flatten host.txt > host.flat
flatten tarn.txt > tarn.flat
if ! diff host.flat tarn.flat > differences.txt; then
  echo "tarn and the host differ (< host, > tarn):"
  head -40 differences.txt
  echo "$(grep -c '^<' differences.txt) differing lines"
  exit 1
fi
records=$(grep -c '^[rsf] ' host.txt)
[ "$records" -gt 10000 ] || { echo "only $records records generated"; exit 1; }
