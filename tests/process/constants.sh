# The wait options and id types in <sys/wait.h> are the kernel's values
# (checked against the kernel's own header, compiled on the host side).
set -e
cat > names.h <<'C'
#define NAMES X(WNOHANG) X(WUNTRACED) X(WSTOPPED) X(WEXITED) X(WCONTINUED) X(WNOWAIT) \
  X(__WNOTHREAD) X(__WALL) X(__WCLONE) X(P_ALL) X(P_PID) X(P_PGID) X(P_PIDFD)
C
cat > host.c <<'C'
#include <linux/wait.h>
#include <unistd.h>
#include "names.h"
#define X(n) { char b[64]; int l = 0; const char *s = #n; while (*s) b[l++] = *s++; b[l++] = ' '; \
  unsigned long v = (unsigned long)(n); char d[24]; int k = 0; do d[k++] = (char)('0' + v % 10); while (v /= 10); \
  while (k) b[l++] = d[--k]; b[l++] = '\n'; write(1, b, (size_t)l); }
int main(void) { NAMES return 0; }
C
sed -e 's|#include <linux/wait.h>|#define _GNU_SOURCE\n#include <sys/wait.h>|' host.c > tarn.c
gcc -o host host.c
"$CC" -o tarn tarn.c
./host > host.txt
./tarn > tarn.txt
diff host.txt tarn.txt
# The status macros agree between <stdlib.h> and <sys/wait.h>, in either order.
cat > both.c <<'C'
#include <stdlib.h>
#include <sys/wait.h>
int main(void) { return WEXITSTATUS(0x300) == 3 && WIFSIGNALED(9) && WIFSTOPPED(0x137f) && WIFCONTINUED(0xffff) ? 0 : 1; }
C
sed -e '1{h;d}' -e '2G' both.c > both2.c
"$CC" -Wall -Werror -o both both.c && ./both
"$CC" -Wall -Werror -o both2 both2.c && ./both2
