/*
 * Declares path-name expansion into a glob_t that the caller later passes to globfree. The flags
 * are single bits that combine, while the error codes are plain return values.
 */
#ifndef _GLOB_H
#define _GLOB_H

#include <features.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

typedef struct {
  size_t gl_pathc;
  char **gl_pathv;
  /* Number of null slots kept free at the front of gl_pathv under GLOB_DOOFFS. */
  size_t gl_offs;
  int gl_flags;
  void *__gl_reserved[5];
} glob_t;

#define GLOB_ERR         0x01
#define GLOB_MARK        0x02
#define GLOB_NOSORT      0x04
#define GLOB_DOOFFS      0x08
#define GLOB_NOCHECK     0x10
#define GLOB_APPEND      0x20
#define GLOB_NOESCAPE    0x40
#define GLOB_PERIOD      0x80
#define GLOB_TILDE       0x1000
#define GLOB_TILDE_CHECK 0x4000

#define GLOB_NOSPACE 1
#define GLOB_ABORTED 2
#define GLOB_NOMATCH 3
#define GLOB_NOSYS   4

__TARN_BEGIN_DECLS

int glob(const char *__TARN_RESTRICT, int, int (*)(const char *, int), glob_t *__TARN_RESTRICT);
void globfree(glob_t *);

__TARN_END_DECLS

#endif
