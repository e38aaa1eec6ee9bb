/*
 * Declares the user record with lookups by name or uid, a walk through the user database, and
 * reading and writing of entries on a stream. setpwent restarts the walk, getpwent steps it and
 * endpwent ends it.
 */
#ifndef _PWD_H
#define _PWD_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_DEFAULT_SOURCE)
#include <bits/file.h>
#endif

struct passwd {
  char *pw_name;
  char *pw_passwd;
  uid_t pw_uid;
  gid_t pw_gid;
  char *pw_gecos;
  char *pw_dir;
  char *pw_shell;
};

__TARN_BEGIN_DECLS

struct passwd *getpwnam(const char *) __TARN_NOTHROW;
struct passwd *getpwuid(uid_t) __TARN_NOTHROW;
/* The record's strings point into the caller's buffer, which must outlive the record. An unknown
   user gives 0 with the result pointer set to null; too small a buffer gives ERANGE. */
int getpwnam_r(const char *, struct passwd *, char *, size_t, struct passwd **) __TARN_NOTHROW;
int getpwuid_r(uid_t, struct passwd *, char *, size_t, struct passwd **) __TARN_NOTHROW;

#if defined(_XOPEN_SOURCE) || defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_DEFAULT_SOURCE)
struct passwd *getpwent(void) __TARN_NOTHROW;
void setpwent(void) __TARN_NOTHROW;
void endpwent(void) __TARN_NOTHROW;
#endif

#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_DEFAULT_SOURCE)
struct passwd *fgetpwent(FILE *) __TARN_NOTHROW;
int putpwent(const struct passwd *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
