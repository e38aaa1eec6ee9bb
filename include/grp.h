/*
 * Declares group database lookups by id, by name and by sequential scan. The plain forms return a
 * pointer to an entry, while the _r forms work in storage the caller supplies.
 */
#ifndef _GRP_H
#define _GRP_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_DEFAULT_SOURCE)
#include <bits/file.h>
#endif

struct group {
  char *gr_name;
  char *gr_passwd;
  gid_t gr_gid;
  /* Array of member names, ended by a null pointer. */
  char **gr_mem;
};

__TARN_BEGIN_DECLS

struct group *getgrgid(gid_t) __TARN_NOTHROW;
struct group *getgrnam(const char *) __TARN_NOTHROW;
/* No match gives a return of 0 with a null result pointer, so check both. */
int getgrgid_r(gid_t, struct group *, char *, size_t, struct group **) __TARN_NOTHROW;
int getgrnam_r(const char *, struct group *, char *, size_t, struct group **) __TARN_NOTHROW;

#if defined(_XOPEN_SOURCE) || defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_DEFAULT_SOURCE)
struct group *getgrent(void) __TARN_NOTHROW;
void endgrent(void) __TARN_NOTHROW;
void setgrent(void) __TARN_NOTHROW;
#endif

#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_DEFAULT_SOURCE)
struct group *fgetgrent(FILE *) __TARN_NOTHROW;
int putgrent(const struct group *, FILE *) __TARN_NOTHROW;
/* The last argument carries the array's capacity in and the number of groups out. */
int getgrouplist(const char *, gid_t, gid_t *, int *) __TARN_NOTHROW;
int initgroups(const char *, gid_t) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
