/*
 * Declares uname and its system identification record.
 */
#ifndef _SYS_UTSNAME_H
#define _SYS_UTSNAME_H

#include <features.h>

/* The kernel's record: six fields of 65 bytes. */
struct utsname {
  char sysname[65];
  char nodename[65];
  char release[65];
  char version[65];
  char machine[65];
#if defined(_GNU_SOURCE)
  char domainname[65];
#else
  /* Keeps the record's size unchanged when the public name is hidden. */
  char __domainname[65];
#endif
};

__TARN_BEGIN_DECLS
int uname(struct utsname *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
