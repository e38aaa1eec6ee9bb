/* sysconf, fpathconf/pathconf, confstr and the processor and page counts. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <sched.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include "check.h"

/* Checks configuration queries against fixed tables and against other sources of the same fact.
   main first walks fixed, then sweeps the names 0 to 250 plus five values outside that range, with
   is_unsupported deciding which must fail. The processor, memory and signal stack answers depend
   on the machine, so they are compared with sched_getaffinity, sysinfo and getauxval instead.
   errno is preset before the queries whose errno is judged, because -1 alone can also mean "no
   limit". */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

/* Answers that do not depend on the machine; errno must stay untouched. */
static const struct { int name; long value; } fixed[] = {
  {_SC_ARG_MAX, 131072}, {_SC_CLK_TCK, 100}, {_SC_NGROUPS_MAX, 32}, {_SC_STREAM_MAX, -1},
  {_SC_TZNAME_MAX, 6}, {_SC_JOB_CONTROL, 1}, {_SC_SAVED_IDS, 1}, {_SC_REALTIME_SIGNALS, 200809},
  {_SC_PRIORITY_SCHEDULING, -1}, {_SC_TIMERS, 200809}, {_SC_AIO_PRIO_DELTA_MAX, 0},
  {_SC_DELAYTIMER_MAX, 2147483647}, {_SC_MQ_PRIO_MAX, 32768}, {_SC_VERSION, 200809},
  {_SC_PAGESIZE, 4096}, {_SC_RTSIG_MAX, 30}, {_SC_SEM_NSEMS_MAX, 256},
  {_SC_SEM_VALUE_MAX, 2147483647}, {_SC_SIGQUEUE_MAX, -1}, {_SC_BC_BASE_MAX, 99},
  {_SC_BC_DIM_MAX, 2048}, {_SC_BC_STRING_MAX, 1000}, {_SC_COLL_WEIGHTS_MAX, 2},
  {_SC_LINE_MAX, -1}, {_SC_RE_DUP_MAX, 255}, {_SC_2_VERSION, 200809}, {_SC_IOV_MAX, 1024},
  {_SC_THREADS, 200809}, {_SC_GETPW_R_SIZE_MAX, -1}, {_SC_LOGIN_NAME_MAX, 256},
  {_SC_TTY_NAME_MAX, 32}, {_SC_THREAD_DESTRUCTOR_ITERATIONS, 4}, {_SC_THREAD_KEYS_MAX, 128},
  {_SC_THREAD_STACK_MIN, 2048}, {_SC_THREAD_THREADS_MAX, -1}, {_SC_XOPEN_VERSION, 700},
  {_SC_NZERO, 20}, {_SC_HOST_NAME_MAX, 255}, {_SC_SYMLOOP_MAX, 40}, {_SC_IPV6, 200809},
  {_SC_SS_REPL_MAX, -1}, {_SC_XOPEN_STREAMS, 0}, {_SC_THREAD_ROBUST_PRIO_INHERIT, -1},
};

/* The names without an answer, as ranges; every other name from 0 to 250
 * answers without touching errno. */
static const int unsupported[][2] = {{41, 41},   {45, 45},   {53, 59},   {61, 66},   {96, 96},
                                     {101, 108}, {110, 124}, {134, 136}, {140, 148}, {150, 152},
                                     {156, 156}, {158, 158}, {162, 163}, {166, 167}, {185, 234}};

/* Both ends of a range belong to it: 59 and 61 are unsupported, while 60 falls between two ranges
   and must answer. */
static int is_unsupported(int n) {
  for (unsigned i = 0; i < sizeof unsupported / sizeof unsupported[0]; i++)
    if (n >= unsupported[i][0] && n <= unsupported[i][1]) return 1;
  return n < 0 || n > 250;
}

int main(void) {
  for (unsigned i = 0; i < sizeof fixed / sizeof fixed[0]; i++) {
    /* A nonzero marker catches a sysconf that clears errno as well as one that sets it. */
    errno = 1234;
    long v = sysconf(fixed[i].name);
    if (v != fixed[i].value || errno != 1234) {
      check_failures++;
      CHECK_NOTE("sysconf("); CHECK_NOTE_NUM(fixed[i].name); CHECK_NOTE(") = "); CHECK_NOTE_NUM(v);
      CHECK_NOTE(", expected "); CHECK_NOTE_NUM(fixed[i].value); CHECK_NOTE("\n");
    }
  }
  static const int outside[] = {-1, 251, 1000, INT_MAX, INT_MIN};
  /* The five negative steps pick from outside: k = -5 gives outside[0], which is -1, and k = -1
     gives outside[4], which is INT_MIN. */
  for (int k = -5; k <= 250; k++) {
    int n = k < 0 ? outside[k + 5] : k;
    errno = 0;
    long v = sysconf(n);
    /* The conditional binds last, so an unsupported name must give both -1 and EINVAL. A supported
       one is judged by errno alone, since -1 is a valid answer there. */
    if (is_unsupported(n) ? v != -1 || errno != EINVAL : errno != 0) {
      check_failures++;
      CHECK_NOTE("sysconf("); CHECK_NOTE_NUM(n); CHECK_NOTE("): "); CHECK_NOTE_NUM(v);
      CHECK_NOTE(", errno "); CHECK_NOTE_NUM(errno); CHECK_NOTE("\n");
    }
  }

  cpu_set_t set;
  CHECK_INT(sched_getaffinity(0, sizeof set, &set), 0);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  CHECK(cpus >= 1);
  /* The expected count is the affinity mask's, so a process confined to 2 of 8 processors expects
     2, for the configured count too. */
  CHECK_INT(cpus, CPU_COUNT(&set));
  CHECK_INT(sysconf(_SC_NPROCESSORS_CONF), cpus);
  CHECK_INT(get_nprocs(), cpus);
  CHECK_INT(get_nprocs_conf(), cpus);

  struct sysinfo si;
  CHECK_INT(sysinfo(&si), 0);
  /* totalram counts units of mem_unit bytes; a unit of 0 is taken as 1. */
  unsigned long unit = si.mem_unit ? si.mem_unit : 1;
  long phys = sysconf(_SC_PHYS_PAGES);
  CHECK_INT(phys, (long)(si.totalram * unit / 4096));
  CHECK_INT(get_phys_pages(), phys);
  long avail = get_avphys_pages();
  CHECK(avail > 0 && avail <= phys);
  /* Free memory can change between two calls, so this reading is not compared with avail. */
  CHECK_INT(sysconf(_SC_AVPHYS_PAGES) > 0, 1);

  unsigned long m = getauxval(AT_MINSIGSTKSZ);
  long min = sysconf(_SC_MINSIGSTKSZ), def = sysconf(_SC_SIGSTKSZ);
  /* getauxval gives 0 for an absent entry, which leads to 2048 and 8192. With m = 3632 the answers
     are 3632 and 9776. */
  CHECK_INT(min, m >= 2048 ? (long)m : 2048);
  CHECK_INT(def, m >= 2048 ? (long)m + 6144 : 8192);

  /* Indexed by the name itself, 0 to 20. The answers hold even for a path that does not exist, and
     -1 here comes with errno untouched. */
  static const long pc[] = {8, 255, 255, 255, 4096, 4096, 1, 1, 0, 1, -1, -1, -1, 64, 4096, 4096,
                            4096, 4096, 4096, -1, 1};
  for (int n = 0; n < 21; n++) {
    errno = 0;
    CHECK_INT(fpathconf(0, n), pc[n]);
    CHECK_INT(pathconf("/no/such/path", n), pc[n]);
    CHECK_INT(errno, 0);
  }
  CHECK_ERR(fpathconf(0, 21), EINVAL);
  CHECK_ERR(fpathconf(-1, -1), EINVAL);
  CHECK_ERR(pathconf("/", 100), EINVAL);

  char buf[32];
  CHECK_INT(confstr(_CS_PATH, buf, sizeof buf), 14);
  CHECK_STR(buf, "/bin:/usr/bin");
  memset(buf, '#', sizeof buf);
  /* The result is the full size needed, 13 characters and the null, even when only 4 characters
     and a null fit. */
  CHECK_INT(confstr(_CS_PATH, buf, 5), 14);            /* cut to fit, still terminated */
  CHECK_STR(buf, "/bin");
  CHECK_INT(buf[5], '#');
  CHECK_INT(confstr(_CS_PATH, 0, 0), 14);
  buf[0] = 'x';
  /* A size of 1 is the terminator alone; the 'x' put in before shows that the buffer was really
     written. */
  CHECK_INT(confstr(_CS_POSIX_V7_LP64_OFF64_CFLAGS, buf, sizeof buf), 1);
  CHECK_STR(buf, "");
  CHECK_INT(confstr(_CS_V7_WIDTH_RESTRICTED_ENVS, buf, sizeof buf), 1);
  CHECK_INT(confstr(1151, buf, sizeof buf), 1);
  errno = 0;
  CHECK_INT(confstr(2, buf, sizeof buf), 0);
  CHECK_INT(errno, EINVAL);
  errno = 0;
  CHECK_INT(confstr(1152, buf, sizeof buf), 0);
  CHECK_INT(errno, EINVAL);
  return check_finish();
}
