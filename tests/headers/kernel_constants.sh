# Constants that the kernel fixes (system-call numbers, errno values) agree
# with the kernel's own UAPI headers, compiled on the host side.
set -e
asm_dir=/usr/include/x86_64-linux-gnu/asm
[ -d $asm_dir ] || asm_dir=/usr/include/asm
[ -f $asm_dir/unistd_64.h ] || { echo "no kernel UAPI headers"; exit 77; }
names=$(grep -E '^#define __NR_[a-z0-9_]+ [0-9]+' $asm_dir/unistd_64.h | awk '{print $2}')
errnos=$(cat /usr/include/asm-generic/errno-base.h /usr/include/asm-generic/errno.h |
         grep -E '^#define[[:space:]]+E[A-Z0-9]+[[:space:]]+[0-9]+' | awk '{print $2}')
gen() {
  echo '#include <stdio.h>'
  echo "$3"
  echo 'int main(void) {'
  for n in $1; do echo "  printf(\"$n %ld\\n\", (long)$n);"; done
  for n in $2; do echo "  printf(\"$n %ld\\n\", (long)$n);"; done
  echo '  return 0; }'
}
gen "$names" "$errnos" '#include <asm/unistd.h>
#include <linux/errno.h>' > kernel.c
gcc -o kernel kernel.c
./kernel > kernel.txt
# The tarn side prints the same names through its own headers, with no stdio.
{
  echo '#include <bits/syscall.h>'
  echo '#include <errno.h>'
  echo '#include <unistd.h>'
  echo 'static void out(const char *n, long v) { char b[96]; int i = 0; while (*n) b[i++] = *n++; b[i++] = 32;'
  echo '  char d[24]; int k = 0; do { d[k++] = (char)(48 + v % 10); v /= 10; } while (v); while (k) b[i++] = d[--k];'
  echo '  b[i++] = 10; syscall(1, 1, b, i); }'
  echo 'int main(void) {'
  for n in $names $errnos; do echo "  out(\"$n\", (long)$n);"; done
  echo '  return 0; }'
} > tarn.c
"$CC" -o tarn tarn.c
./tarn > tarn.txt
if ! diff -u kernel.txt tarn.txt > diff.txt; then
  echo "tarn's constants differ from the kernel's:"; head -40 diff.txt; exit 1
fi
