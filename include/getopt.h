/*
 * Declares command-line option parsing, which keeps its position between calls in global
 * variables.
 */
#ifndef _GETOPT_H
#define _GETOPT_H

#include <features.h>

__TARN_BEGIN_DECLS

extern char *optarg;
extern int optind, opterr, optopt, optreset;
int getopt(int, char *const[], const char *) __TARN_NOTHROW;

struct option {
  const char *name;
  int has_arg;
  /* When this is non-null, val is stored through it and the call returns 0; otherwise val is
     returned. */
  int *flag;
  int val;
};

#define no_argument 0
#define required_argument 1
#define optional_argument 2

int getopt_long(int, char *const *, const char *, const struct option *, int *) __TARN_NOTHROW;
int getopt_long_only(int, char *const *, const char *, const struct option *, int *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
