/*
 * Declares the calls that report file system statistics for a path or an open descriptor, and the
 * record they fill.
 */
#ifndef _SYS_STATFS_H
#define _SYS_STATFS_H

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

typedef struct { int __val[2]; } fsid_t;

/* The kernel's record (120 bytes). */
struct statfs {
  long f_type;
  long f_bsize;
  fsblkcnt_t f_blocks;
  fsblkcnt_t f_bfree;
  fsblkcnt_t f_bavail;
  fsfilcnt_t f_files;
  fsfilcnt_t f_ffree;
  fsid_t f_fsid;
  long f_namelen;
  long f_frsize;
  long f_flags;
  long f_spare[4];
};
/* An object-like macro, so it renames both the struct tag and the call: struct statfs64 is struct
   statfs. */
#define statfs64 statfs
#define fstatfs64 fstatfs

__TARN_BEGIN_DECLS
int statfs(const char *, struct statfs *) __TARN_NOTHROW;
int fstatfs(int, struct statfs *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
