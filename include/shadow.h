/*
 * Declares the shadow-password record with the calls that walk, look up, parse and write such
 * entries, plus a pair for taking and releasing the password-file lock.
 */
#ifndef _SHADOW_H
#define _SHADOW_H

#include <features.h>
#include <bits/file.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#define SHADOW "/etc/shadow"

struct spwd {
  char *sp_namp;
  char *sp_pwdp;
  long sp_lstchg;
  long sp_min;
  long sp_max;
  long sp_warn;
  long sp_inact;
  long sp_expire;
  unsigned long sp_flag;
};

__TARN_BEGIN_DECLS

void setspent(void) __TARN_NOTHROW;
void endspent(void) __TARN_NOTHROW;
struct spwd *getspent(void) __TARN_NOTHROW;
struct spwd *fgetspent(FILE *) __TARN_NOTHROW;
struct spwd *sgetspent(const char *) __TARN_NOTHROW;
int putspent(const struct spwd *, FILE *) __TARN_NOTHROW;
struct spwd *getspnam(const char *) __TARN_NOTHROW;
/* The caller supplies both the record and the buffer its strings point into; the last argument
   receives the record pointer, or null when no entry matches. */
int getspnam_r(const char *, struct spwd *, char *, size_t, struct spwd **) __TARN_NOTHROW;
int lckpwdf(void) __TARN_NOTHROW;
int ulckpwdf(void) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
