#!/bin/bash
# Runs test programs and scripts in parallel, each with a time-out; prints
# the output of every failure and ends with "N passed, N failed, N skipped".
root=${TARN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
timeout_s=${TEST_TIMEOUT:-120}
jobs=${TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

run_one() {
  local t=$1 results=$2 root=$3 timeout_s=$4
  local name=${t#build/tests/}; name=${name#tests/}
  local key=${name//\//__}
  local work; work=$(mktemp -d)
  local rc
  if [[ $t == *.sh ]]; then
    (cd "$work" && TARN_ROOT=$root CC=$root/bin/tarn-gcc TEST_DIR=$root/$(dirname "$t") \
      timeout -k 5 "$timeout_s" bash "$root/$t") > "$results/$key.out" 2>&1
    rc=$?
  else
    (cd "$work" && TARN_ROOT=$root timeout -k 5 "$timeout_s" "$root/$t") > "$results/$key.out" 2>&1 < /dev/null
    rc=$?
  fi
  rm -rf "$work"
  echo "$rc" > "$results/$key.rc"
  echo "$name" > "$results/$key.name"
}
export -f run_one

printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$results" "$root" "$timeout_s"

pass=0 fail=0 skip=0 failed=()
for rcf in "$results"/*.rc; do
  [ -e "$rcf" ] || continue
  key=$(basename "$rcf" .rc)
  rc=$(cat "$rcf"); name=$(cat "$results/$key.name")
  if [ "$rc" = 0 ]; then pass=$((pass+1))
  elif [ "$rc" = 77 ]; then skip=$((skip+1)); echo "SKIP $name"
  else
    fail=$((fail+1)); failed+=("$name")
    echo "FAIL $name (status $rc$([ "$rc" = 124 ] && echo ', timed out'))"
    sed 's/^/    /' "$results/$key.out" | head -n 60
  fi
done
echo "$pass passed, $fail failed, $skip skipped"
[ "$fail" = 0 ]
