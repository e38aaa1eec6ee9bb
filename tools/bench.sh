#!/bin/bash
# Builds each benchmark against tarn and against the host C library, runs
# the two copies alternately several times, and prints one table of
# tarn/host ratios (median time per metric, and peak RSS).
# Usage: tools/bench.sh bench/a.c bench/b.c ...   (BENCH_RUNS=5 by default)
set -e
root=${TARN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
runs=${BENCH_RUNS:-5}
out=$root/build/bench
mkdir -p "$out"
gcc -O2 -o "$out/bench-run" "$root/tools/bench-run.c"

median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

printf '%-34s %12s %12s %8s\n' benchmark tarn host ratio
for src in "$@"; do
  if [[ $src == *.sh ]]; then
    # A scripted benchmark builds its own programs; it is run once per side
    # ("tarn" or "host") and prints metric lines.
    name=$(basename "$src" .sh)
    rm -f "$out/$name".*.res
    mkdir -p "$out/$name.work"
    for ((i = 0; i < runs; i++)); do
      for kind in tarn host; do
        (cd "$out/$name.work" && TARN_ROOT=$root bash "$root/$src" $kind) >> "$out/$name.$kind.res" || { echo "$name.$kind failed"; continue 3; }
      done
    done
    for m in $(awk '$1 == "metric" {print $2}' "$out/$name.tarn.res" | awk '!seen[$0]++'); do
      t=$(awk -v m="$m" '$1 == "metric" && $2 == m {print $3}' "$out/$name.tarn.res" | median)
      h=$(awk -v m="$m" '$1 == "metric" && $2 == m {print $3}' "$out/$name.host.res" | median)
      printf '%-34s %12.6f %12.6f %8.3f\n' "$name/$m" "$t" "$h" "$(awk -v t="$t" -v h="$h" 'BEGIN {print (h > 0 ? t / h : 0)}')"
    done
    continue
  fi
  name=$(basename "$src" .c)
  flags=; [ -f "${src%.c}.flags" ] && flags=$(cat "${src%.c}.flags")
  "$root/bin/tarn-gcc" -O2 $flags -o "$out/$name.tarn" "$src" || { echo "$name: tarn build failed"; continue; }
  gcc -O2 $flags -o "$out/$name.host" "$src" -lm || { echo "$name: host build failed"; continue; }
  rm -f "$out/$name".*.res
  for ((i = 0; i < runs; i++)); do
    for kind in tarn host; do
      "$out/bench-run" "$out/$name.$kind" >> "$out/$name.$kind.res" || { echo "$name.$kind failed"; continue 3; }
    done
  done
  metrics=$(awk '$1 == "metric" {print $2}' "$out/$name.tarn.res" | awk '!seen[$0]++')
  [ -n "$metrics" ] || metrics=wall
  for m in $metrics; do
    if [ "$m" = wall ]; then
      t=$(awk '$1 == "wall" {print $2}' "$out/$name.tarn.res" | median)
      h=$(awk '$1 == "wall" {print $2}' "$out/$name.host.res" | median)
      label="$name (wall)"
    else
      t=$(awk -v m="$m" '$1 == "metric" && $2 == m {print $3}' "$out/$name.tarn.res" | median)
      h=$(awk -v m="$m" '$1 == "metric" && $2 == m {print $3}' "$out/$name.host.res" | median)
      label="$name/$m"
    fi
    printf '%-34s %12.6f %12.6f %8.3f\n' "$label" "$t" "$h" "$(awk -v t="$t" -v h="$h" 'BEGIN {print (h > 0 ? t / h : 0)}')"
  done
  t=$(awk '$1 == "rss" {print $2}' "$out/$name.tarn.res" | median)
  h=$(awk '$1 == "rss" {print $2}' "$out/$name.host.res" | median)
  printf '%-34s %10skB %10skB %8.3f\n' "$name (peak RSS)" "$t" "$h" "$(awk -v t="$t" -v h="$h" 'BEGIN {print (h > 0 ? t / h : 0)}')"
done
