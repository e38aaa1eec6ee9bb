/*
 * Declares POSIX regular expressions: regcomp fills a regex_t, regexec matches with it, regerror
 * turns a code into text and regfree releases the pattern.
 */
#ifndef _REGEX_H
#define _REGEX_H

#include <features.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

typedef long regoff_t;

typedef struct {
  size_t re_nsub;
  void *__re_nfa;
  void *__re_reserved[6];
} regex_t;

typedef struct {
  /* Offsets from the string's start, with the end exclusive: matching "bc" in "abcd" gives 1 and
     3. A group that took no part has -1 in both. */
  regoff_t rm_so;
  regoff_t rm_eo;
} regmatch_t;

#define REG_EXTENDED 1
#define REG_ICASE    2
#define REG_NEWLINE  4
#define REG_NOSUB    8

/* Flags for regexec; they reuse the values of the regcomp flags above, so the two sets must not be
   mixed. */
#define REG_NOTBOL   1
#define REG_NOTEOL   2

#define REG_OK        0
#define REG_NOMATCH   1
#define REG_BADPAT    2
#define REG_ECOLLATE  3
#define REG_ECTYPE    4
#define REG_EESCAPE   5
#define REG_ESUBREG   6
#define REG_EBRACK    7
#define REG_EPAREN    8
#define REG_EBRACE    9
#define REG_BADBR    10
#define REG_ERANGE   11
#define REG_ESPACE   12
#define REG_BADRPT   13
#define REG_ENOSYS   -1

#define RE_DUP_MAX 255

__TARN_BEGIN_DECLS

int regcomp(regex_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, int) __TARN_NOTHROW;
int regexec(const regex_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t,
            regmatch_t *__TARN_RESTRICT, int) __TARN_NOTHROW;
void regfree(regex_t *) __TARN_NOTHROW;
size_t regerror(int, const regex_t *__TARN_RESTRICT, char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
