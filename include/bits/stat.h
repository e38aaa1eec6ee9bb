/*
 * Gives the file-status record, its older time names and the mode constants.
 */
#ifndef __TARN_BITS_STAT_H
#define __TARN_BITS_STAT_H
/* struct stat (144 bytes, the layout the kernel fills on x86-64) and the
 * file-mode bits. */
#include <bits/types.h>
#include <bits/timespec.h>

struct stat {
  __tarn_dev_t st_dev;
  __tarn_ino_t st_ino;
  __tarn_nlink_t st_nlink;
  __tarn_mode_t st_mode;
  __tarn_uid_t st_uid;
  __tarn_gid_t st_gid;
  /* Brings st_rdev to an eight-byte boundary, as the kernel's layout has it. */
  unsigned int __pad0;
  __tarn_dev_t st_rdev;
  __tarn_off_t st_size;
  __tarn_blksize_t st_blksize;
  __tarn_blkcnt_t st_blocks;
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
  long __unused[3];
};
#define st_atime st_atim.tv_sec
#define st_mtime st_mtim.tv_sec
#define st_ctime st_ctim.tv_sec

/* Mask with S_IFMT and compare for equality; testing single bits fails, since S_IFBLK (0060000)
   contains the bits of S_IFDIR and S_IFCHR. */
#define S_IFMT   0170000
#define S_IFSOCK 0140000
#define S_IFLNK  0120000
#define S_IFREG  0100000
#define S_IFBLK  0060000
#define S_IFDIR  0040000
#define S_IFCHR  0020000
#define S_IFIFO  0010000
#define S_ISUID  04000
#define S_ISGID  02000
#define S_ISVTX  01000
#define S_IRWXU  0700
#define S_IRUSR  0400
#define S_IWUSR  0200
#define S_IXUSR  0100
#define S_IRWXG  0070
#define S_IRGRP  0040
#define S_IWGRP  0020
#define S_IXGRP  0010
#define S_IRWXO  0007
#define S_IROTH  0004
#define S_IWOTH  0002
#define S_IXOTH  0001

/* Special tv_nsec values, both above 999,999,999 and so never real nanosecond counts. */
#define UTIME_NOW  0x3fffffff
#define UTIME_OMIT 0x3ffffffe

#endif
