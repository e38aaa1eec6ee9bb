/*
 * Declares shell-style word expansion into an argument vector, with option bits and result codes;
 * wordfree releases what wordexp stored in wordexp_t.
 */
#ifndef _WORDEXP_H
#define _WORDEXP_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

/* Flags. */
#define WRDE_DOOFFS  (1 << 0)
/* Adds to an earlier result, so the struct must already hold one. */
#define WRDE_APPEND  (1 << 1)
#define WRDE_NOCMD   (1 << 2)
#define WRDE_REUSE   (1 << 3)
#define WRDE_SHOWERR (1 << 4)
#define WRDE_UNDEF   (1 << 5)

/* Errors. */
#define WRDE_NOSYS   (-1)
#define WRDE_NOSPACE 1
#define WRDE_BADCHAR 2
#define WRDE_BADVAL  3
#define WRDE_CMDSUB  4
#define WRDE_SYNTAX  5

typedef struct {
  size_t we_wordc;
  char **we_wordv;
  /* Null slots reserved at the front of we_wordv when WRDE_DOOFFS is set. */
  size_t we_offs;
} wordexp_t;

__TARN_BEGIN_DECLS

int wordexp(const char *__TARN_RESTRICT, wordexp_t *__TARN_RESTRICT, int);
void wordfree(wordexp_t *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
