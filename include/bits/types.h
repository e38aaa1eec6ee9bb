/*
 * Gives the base types reserved names, so a header can use them in its own declarations without
 * exposing the public ones. Headers such as dirent.h and fcntl.h then derive off_t and the like
 * from here behind a shared guard.
 */
#ifndef __TARN_BITS_TYPES_H
#define __TARN_BITS_TYPES_H
/* The system's primitive types, each defined once. */
typedef long __tarn_ssize_t;
typedef long __tarn_off_t;
typedef int __tarn_pid_t;
typedef unsigned int __tarn_uid_t;
typedef unsigned int __tarn_gid_t;
typedef unsigned int __tarn_mode_t;
typedef unsigned long __tarn_dev_t;
typedef unsigned long __tarn_ino_t;
typedef unsigned long __tarn_nlink_t;
typedef long __tarn_blksize_t;
typedef long __tarn_blkcnt_t;
typedef unsigned long __tarn_fsblkcnt_t;
typedef unsigned long __tarn_fsfilcnt_t;
typedef long __tarn_time_t;
typedef long __tarn_suseconds_t;
typedef unsigned int __tarn_useconds_t;
typedef int __tarn_clockid_t;
typedef long __tarn_clock_t;
typedef void *__tarn_timer_t;
typedef int __tarn_key_t;
typedef unsigned int __tarn_id_t;
typedef unsigned int __tarn_socklen_t;
typedef unsigned short __tarn_sa_family_t;
#endif
