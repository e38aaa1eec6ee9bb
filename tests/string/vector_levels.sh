# The string kernels have SSE2, AVX2 and EVEX forms chosen by a CPU check;
# the ordinary tests exercise only the form this machine picks.  This
# checks that the check picks the highest level the processor and system
# support, then builds the kernels once more with the check capped at each
# lower level, links them into the block, scan and search tests
# (ahead of the host C library, which supplies only the system-call
# wrapper the tests print with) and runs them.
set -e
root=$TARN_ROOT
inc=$(gcc -print-file-name=include)
flags="-std=c++20 -O2 -fPIC -ffreestanding -nostdinc -nostdinc++ -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -fvisibility=hidden -fno-stack-protector -fno-tree-loop-distribute-patterns
  -D__TARN_LIBRARY_BUILD -I$root -I$root/include -isystem $inc"
# As in string/flags.mk.
evex_flags="-mavx2 -mavx512f -mavx512vl -mavx512bw -mbmi -mbmi2 -mno-vzeroupper"
for r in $(seq 0 15); do evex_flags="$evex_flags -ffixed-xmm$r"; done

# The level the processor supports, by the flags the kernel reports (it
# lists the AVX-512 ones only when it saves their state).
cpu=$(grep -m1 '^flags' /proc/cpuinfo)
has() { [[ " ${cpu#*:} " == *" $1 "* ]]; }
top=1
if has avx2; then top=2; fi
if [ $top = 2 ] && has avx512f && has avx512bw && has avx512vl && has bmi1 && has bmi2; then top=3; fi

# The cap lives in cpu.cc alone: the other objects are built once.
for f in memcpy memmove memset memcmp strlen memchr strchr strcmp strcpy strncpy strstr strspn \
         strcasecmp strcasestr strverscmp strtok wcs wcscpy wcsstr wcscasecmp wctype; do
  g++ $flags -c "$root/string/$f.cc" -o "$f.o" &
done
g++ $flags -mavx2 -c "$root/string/avx2.cc" -o avx2.o &
g++ $flags $evex_flags -c "$root/string/evex.cc" -o evex.o &
for level in 1 2 9; do
  g++ $flags -DTARN_STRING_VECTOR_LEVEL=$level -c "$root/string/cpu.cc" -o "cpu$level.o" &
done
for t in memory memscan pages search wide; do
  gcc -O1 -fno-builtin -nostdinc -isystem "$root/include" -isystem "$inc" -I"$root/tests" \
    -c "$TEST_DIR/$t.c" -o "$t.o" &
done
for job in $(jobs -p); do wait $job || { echo "a build failed"; exit 1; }; done
objs=$(ls *.o | grep -v '^cpu\|^level\|^memory\|^memscan\|^pages\|^search\|^wide')

# The level the uncapped check finds.
cat > level.c <<'PROBE'
#include "check.h"
#include <string.h>
extern int _ZN4tarn19string_vector_levelE;
int main(int argc, char **argv) {
  CHECK_INT(strlen(argv[0]) > 0, 1);
  CHECK_INT(_ZN4tarn19string_vector_levelE, argv[1][0] - '0');
  return check_finish();
}
PROBE
gcc -O1 -fno-builtin -nostdinc -isystem "$root/include" -isystem "$inc" -I"$root/tests" -c level.c -o level.o
gcc -o level level.o $objs cpu9.o
./level $top || { echo "the CPU check did not find level $top"; exit 1; }

for ((level = 1; level < top; level++)); do
  for t in memory memscan pages search wide; do
    gcc -o "$t" "$t.o" $objs cpu$level.o
    # The kernels above must be the ones linked, not the host's.
    nm "$t" | grep -q ' T strlen$' || { echo "$t: kernels not linked"; exit 1; }
    ./"$t" || { echo "$t failed at vector level $level"; exit 1; }
  done
  echo "level $level kernels pass"
done
