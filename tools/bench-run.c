/* Host-side benchmark runner: runs a command, reports its wall time, peak
 * RSS and any "metric NAME SECONDS" lines it prints.
 * Usage: bench-run COMMAND [ARGS...]
 * Output: "wall SECONDS", "rss KILOBYTES", then the metric lines. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  int pipefd[2];
  if (pipe(pipefd)) return 2;
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  close(pipefd[1]);
  FILE *in = fdopen(pipefd[0], "r");
  char line[512];
  char *metrics = calloc(1, 1);
  size_t mlen = 0;
  while (fgets(line, sizeof line, in)) {
    if (strncmp(line, "metric ", 7) == 0) {
      size_t n = strlen(line);
      metrics = realloc(metrics, mlen + n + 1);
      memcpy(metrics + mlen, line, n + 1);
      mlen += n;
    }
  }
  int status;
  struct rusage ru;
  wait4(pid, &status, 0, &ru);
  clock_gettime(CLOCK_MONOTONIC, &b);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "bench-run: %s failed (status %d)\n", argv[1], status);
    return 1;
  }
  printf("wall %.9f\nrss %ld\n%s", (b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9, ru.ru_maxrss, metrics);
  return 0;
}
