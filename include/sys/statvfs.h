/*
 * Declares the POSIX query for file system statistics, by path or by descriptor, with its record
 * and the mount flag bits.
 */
#ifndef _SYS_STATVFS_H
#define _SYS_STATVFS_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_FSBLKCNT_T_DEFINED
#define __TARN_FSBLKCNT_T_DEFINED
typedef __tarn_fsblkcnt_t fsblkcnt_t;
#endif
#ifndef __TARN_FSFILCNT_T_DEFINED
#define __TARN_FSFILCNT_T_DEFINED
typedef __tarn_fsfilcnt_t fsfilcnt_t;
#endif

struct statvfs {
  unsigned long f_bsize;
  unsigned long f_frsize;
  fsblkcnt_t f_blocks;
  fsblkcnt_t f_bfree;
  fsblkcnt_t f_bavail;
  fsfilcnt_t f_files;
  fsfilcnt_t f_ffree;
  fsfilcnt_t f_favail;
  unsigned long f_fsid;
  /* A set of the ST_ bits below, to be tested with &: 9 is ST_RDONLY | ST_NOEXEC. */
  unsigned long f_flag;
  unsigned long f_namemax;
  unsigned int f_type;
  /* Padding that is part of the record's size, so changing it breaks binaries already built
     against this layout. */
  int __reserved[5];
};

#define ST_RDONLY      1
#define ST_NOSUID      2
#define ST_NODEV       4
#define ST_NOEXEC      8
#define ST_SYNCHRONOUS 16
#define ST_MANDLOCK    64
#define ST_WRITE       128
#define ST_APPEND      256
#define ST_IMMUTABLE   512
#define ST_NOATIME     1024
#define ST_NODIRATIME  2048
#define ST_RELATIME    4096

__TARN_BEGIN_DECLS
int statvfs(const char *__TARN_RESTRICT, struct statvfs *__TARN_RESTRICT) __TARN_NOTHROW;
int fstatvfs(int, struct statvfs *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
