/*
 * Gathers the basic system types in one header, mapping public names to the underlying types of
 * bits/types.h or of the compiler. The standard names sit behind guard macros shared with other
 * headers, so whichever header is read first defines a type and later ones skip it. Older BSD
 * names follow under _BSD_SOURCE, outside such guards.
 */
#ifndef _SYS_TYPES_H
#define _SYS_TYPES_H

#include <features.h>
#include <bits/types.h>
#include <bits/stdint.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
/* Taken from the compiler's own macro, so it matches the type that sizeof yields. */
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#ifndef __TARN_MODE_T_DEFINED
#define __TARN_MODE_T_DEFINED
typedef __tarn_mode_t mode_t;
#endif
#ifndef __TARN_DEV_T_DEFINED
#define __TARN_DEV_T_DEFINED
typedef __tarn_dev_t dev_t;
#endif
#ifndef __TARN_INO_T_DEFINED
#define __TARN_INO_T_DEFINED
typedef __tarn_ino_t ino_t;
#endif
#ifndef __TARN_NLINK_T_DEFINED
#define __TARN_NLINK_T_DEFINED
typedef __tarn_nlink_t nlink_t;
#endif
#ifndef __TARN_BLKSIZE_T_DEFINED
#define __TARN_BLKSIZE_T_DEFINED
typedef __tarn_blksize_t blksize_t;
#endif
#ifndef __TARN_BLKCNT_T_DEFINED
#define __TARN_BLKCNT_T_DEFINED
typedef __tarn_blkcnt_t blkcnt_t;
#endif
#ifndef __TARN_FSBLKCNT_T_DEFINED
#define __TARN_FSBLKCNT_T_DEFINED
typedef __tarn_fsblkcnt_t fsblkcnt_t;
#endif
#ifndef __TARN_FSFILCNT_T_DEFINED
#define __TARN_FSFILCNT_T_DEFINED
typedef __tarn_fsfilcnt_t fsfilcnt_t;
#endif
#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif
#ifndef __TARN_SUSECONDS_T_DEFINED
#define __TARN_SUSECONDS_T_DEFINED
typedef __tarn_suseconds_t suseconds_t;
#endif
#ifndef __TARN_CLOCKID_T_DEFINED
#define __TARN_CLOCKID_T_DEFINED
typedef __tarn_clockid_t clockid_t;
#endif
#ifndef __TARN_CLOCK_T_DEFINED
#define __TARN_CLOCK_T_DEFINED
typedef __tarn_clock_t clock_t;
#endif
#ifndef __TARN_TIMER_T_DEFINED
#define __TARN_TIMER_T_DEFINED
typedef __tarn_timer_t timer_t;
#endif
#ifndef __TARN_KEY_T_DEFINED
#define __TARN_KEY_T_DEFINED
typedef __tarn_key_t key_t;
#endif
#ifndef __TARN_ID_T_DEFINED
#define __TARN_ID_T_DEFINED
typedef __tarn_id_t id_t;
#endif
#if (defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)) && !defined(__TARN_USECONDS_T_DEFINED)
#define __TARN_USECONDS_T_DEFINED
/* The feature test and the guard form one condition, so the guard macro is set only when the
   typedef is really made. */
typedef __tarn_useconds_t useconds_t;
#endif
#if defined(_BSD_SOURCE)
/* These short names could clash with a program's own identifiers, hence the feature test around
   them. */
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;
typedef unsigned short ushort;
typedef unsigned int uint;
typedef unsigned long ulong;
typedef char *caddr_t;
/* This is long long while u_int64_t below is unsigned long: even at equal width they are distinct
   types, so pointers to them don't mix and printf needs %lld here. */
typedef long long quad_t;
typedef unsigned long long u_quad_t;
typedef unsigned char u_int8_t;
typedef unsigned short u_int16_t;
typedef unsigned int u_int32_t;
/* Holds 64 bits only where long does, as on x86-64 Linux. */
typedef unsigned long u_int64_t;
typedef long register_t;
typedef long loff_t;
typedef long off64_t;
#endif

#include <bits/pthreadtypes.h>

#endif
