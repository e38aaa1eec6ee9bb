# Loader benchmarks: start-up of programs with 0, 10 and 50 libraries on a
# search path (the host with LD_BIND_NOW=1, as tarn binds eagerly), dlopen
# of an already loaded library, and dlsym of present and absent names in a
# 5,000-symbol library.  Usage: loader.sh tarn|host
set -e
kind=$1
if [ "$kind" = tarn ]; then CC="$TARN_ROOT/bin/tarn-gcc"; export LD_BIND_NOW=; else CC=gcc; export LD_BIND_NOW=1; fi
d=$kind
# The programs are rebuilt whenever this script changes.
stamp=$d/done.$(cksum < "$0" | cut -d' ' -f1)
if [ ! -e $stamp ]; then
  rm -rf $d
  mkdir -p $d/libs
  for i in $(seq 1 50); do
    printf 'int lib%d_value(void) { return %d; }\nint lib%d_call(int x) { return x + lib%d_value(); }\n' $i $i $i $i > $d/libs/l$i.c
    $CC -shared -fPIC -O2 -o $d/libs/libl$i.so $d/libs/l$i.c
  done
  for n in 0 10 50; do
    { for i in $(seq 1 $n); do echo "int lib${i}_call(int);"; done
      echo 'int main(void) { int s = 0;'
      for i in $(seq 1 $n); do echo "  s += lib${i}_call(1);"; done
      echo '  return s == 0 ? 0 : 0; }'; } > $d/prog$n.c
    libs=$(for i in $(seq 1 $n); do printf -- '-ll%d ' $i; done)
    $CC -O2 -o $d/prog$n $d/prog$n.c -L$d/libs $libs
  done
  python3 - "$d/big.c" <<'PY'
import sys
with open(sys.argv[1], 'w') as f:
    for i in range(5000):
        f.write(f"int big_symbol_{i}(void) {{ return {i}; }}\n")
PY
  $CC -shared -fPIC -O1 -o $d/libbig.so $d/big.c
  cat > $d/timer.c <<'C'
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static void metric(const char *name, double v) {
  char buf[128]; int n = 0; const char *p = "metric ";
  while (*p) buf[n++] = *p++;
  while (*name) buf[n++] = *name++;
  buf[n++] = ' ';
  long whole = (long)v, frac = (long)((v - whole) * 1e9); char t[24]; int k = 0;
  do { t[k++] = '0' + whole % 10; whole /= 10; } while (whole);
  while (k) buf[n++] = t[--k];
  buf[n++] = '.';
  for (long q = 100000000; q; q /= 10) buf[n++] = '0' + (frac / q) % 10;
  buf[n++] = '\n';
  syscall(SYS_write, 1, buf, n);
}
extern char **environ;
int main(int argc, char **argv) {
#ifdef LAUNCHER
  int runs = 0;
  for (const char *q = argv[2]; *q; q++) runs = runs * 10 + (*q - 48);
  double a = now();
  for (int i = 0; i < runs; i++) {
    long p = syscall(SYS_fork);
    if (p == 0) { char *args[] = {argv[1], 0}; syscall(SYS_execve, argv[1], args, environ); syscall(SYS_exit_group, 127); }
    int st; syscall(SYS_wait4, p, &st, 0, 0);
    if (st) return 1;
  }
  metric(argv[3], now() - a);
  return 0;
#else
  void *h = dlopen(argv[1], RTLD_NOW);
  if (!h) return 2;
  double a = now();
  for (int i = 0; i < 100000; i++) if (dlopen(argv[1], RTLD_NOW) != h) return 3;
  metric("dlopen_loaded_x100k", now() - a);
  a = now();
  for (int i = 0; i < 200000; i++) if (!dlsym(h, "big_symbol_4321")) return 4;
  metric("dlsym_present_x200k", now() - a);
  a = now();
  for (int i = 0; i < 200000; i++) if (dlsym(h, "no_such_symbol_here")) return 5;
  metric("dlsym_absent_x200k", now() - a);
  return 0;
#endif
}
C
  $CC -O2 -o $d/timer $d/timer.c -ldl
  # Both sides start their programs from the same launcher, so that the
  # cost of forking it is the same on both sides.
  gcc -O2 -DLAUNCHER -o $d/launch $d/timer.c
  touch $stamp
fi
export LD_LIBRARY_PATH=$PWD/$d/libs
for n in 0 10 50; do ./$d/launch ./$d/prog$n 200 startup_${n}_libs_x200; done
./$d/timer $PWD/$d/libbig.so
