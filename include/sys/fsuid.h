/*
 * Declares the calls that set the user and group ids Linux uses for file access checks.
 */
#ifndef _SYS_FSUID_H
#define _SYS_FSUID_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif

/* Both return the previous id, on failure as well as success, so the result alone reports no
   error. */
__TARN_BEGIN_DECLS
int setfsuid(uid_t) __TARN_NOTHROW;
int setfsgid(gid_t) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
