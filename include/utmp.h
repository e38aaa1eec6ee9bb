/*
 * Declares the traditional login-record interface and the older names its callers use for sizes,
 * paths and fields. struct utmp takes its members from a macro, so the layout is not set here.
 */
#ifndef _UTMP_H
#define _UTMP_H

#include <features.h>
#include <bits/utmp.h>

/* tarn keeps no login records: the reading functions find none and the
 * writing functions fail. */

#define UT_LINESIZE __UT_LINESIZE
#define UT_NAMESIZE __UT_NAMESIZE
#define UT_HOSTSIZE __UT_HOSTSIZE

#define _PATH_UTMP "/var/run/utmp"
#define _PATH_WTMP "/var/log/wtmp"
#define UTMP_FILE _PATH_UTMP
#define UTMP_FILENAME _PATH_UTMP
#define WTMP_FILE _PATH_WTMP
#define WTMP_FILENAME _PATH_WTMP

struct utmp {
  __TARN_UTMP_FIELDS
};

/* Old member names work by text substitution, so u.ut_time becomes u.ut_tv.tv_sec; code after this
   include cannot use these names for anything else. */
#define ut_name ut_user
#define ut_time ut_tv.tv_sec
#define ut_xtime ut_tv.tv_sec
#define ut_addr ut_addr_v6[0]

struct lastlog {
  /* A plain int, so it need not be as wide as time_t. */
  int ll_time;
  char ll_line[UT_LINESIZE];
  char ll_host[UT_HOSTSIZE];
};

__TARN_BEGIN_DECLS

void setutent(void) __TARN_NOTHROW;
void endutent(void) __TARN_NOTHROW;
struct utmp *getutent(void) __TARN_NOTHROW;
struct utmp *getutid(const struct utmp *) __TARN_NOTHROW;
struct utmp *getutline(const struct utmp *) __TARN_NOTHROW;
struct utmp *pututline(const struct utmp *) __TARN_NOTHROW;
int utmpname(const char *) __TARN_NOTHROW;
void updwtmp(const char *, const struct utmp *) __TARN_NOTHROW;
void logwtmp(const char *, const char *, const char *) __TARN_NOTHROW;
void login(const struct utmp *) __TARN_NOTHROW;
int logout(const char *) __TARN_NOTHROW;
/* Makes the descriptor the controlling terminal and the standard input, output and error. */
int login_tty(int) __TARN_NOTHROW;
int getutent_r(struct utmp *, struct utmp **) __TARN_NOTHROW;
int getutid_r(const struct utmp *, struct utmp *, struct utmp **) __TARN_NOTHROW;
int getutline_r(const struct utmp *, struct utmp *, struct utmp **) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
