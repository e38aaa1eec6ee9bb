/*
 * Declares the calls that read and change file metadata, create directories and special files, and
 * test a file's type from its mode. stat, fstat and lstat fill the struct stat, whose mode the
 * S_IS macros then examine. statx is a separate, extensible route under _GNU_SOURCE in which the
 * caller requests fields by mask and checks the returned mask. The 64-suffixed names are aliases,
 * as one file size type serves both.
 */
#ifndef _SYS_STAT_H
#define _SYS_STAT_H

#include <features.h>
#include <bits/types.h>
#include <bits/stat.h>

#ifndef __TARN_DEV_T_DEFINED
#define __TARN_DEV_T_DEFINED
typedef __tarn_dev_t dev_t;
#endif
#ifndef __TARN_INO_T_DEFINED
#define __TARN_INO_T_DEFINED
typedef __tarn_ino_t ino_t;
#endif
#ifndef __TARN_MODE_T_DEFINED
#define __TARN_MODE_T_DEFINED
typedef __tarn_mode_t mode_t;
#endif
#ifndef __TARN_NLINK_T_DEFINED
#define __TARN_NLINK_T_DEFINED
typedef __tarn_nlink_t nlink_t;
#endif
#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif
#ifndef __TARN_BLKSIZE_T_DEFINED
#define __TARN_BLKSIZE_T_DEFINED
typedef __tarn_blksize_t blksize_t;
#endif
#ifndef __TARN_BLKCNT_T_DEFINED
#define __TARN_BLKCNT_T_DEFINED
typedef __tarn_blkcnt_t blkcnt_t;
#endif

/* The type is a multi-bit field, so it is masked and compared as a whole. Testing single bits
   would fail: a socket's 0140000 contains the regular file's 0100000. */
#define S_ISDIR(m)  (((m) & S_IFMT) == S_IFDIR)
#define S_ISCHR(m)  (((m) & S_IFMT) == S_IFCHR)
#define S_ISBLK(m)  (((m) & S_IFMT) == S_IFBLK)
#define S_ISREG(m)  (((m) & S_IFMT) == S_IFREG)
#define S_ISFIFO(m) (((m) & S_IFMT) == S_IFIFO)
#define S_ISLNK(m)  (((m) & S_IFMT) == S_IFLNK)
#define S_ISSOCK(m) (((m) & S_IFMT) == S_IFSOCK)
/* Constant 0, so message queues are never reported as a separate file type; the same goes for
   semaphores and shared memory. */
#define S_TYPEISMQ(buf)  0
#define S_TYPEISSEM(buf) 0
#define S_TYPEISSHM(buf) 0

#if defined(_BSD_SOURCE)
#define S_IREAD  S_IRUSR
#define S_IWRITE S_IWUSR
#define S_IEXEC  S_IXUSR
/* The three masks are 0777, 07777 with the set-id and sticky bits, and 0666 for new files without
   execute permission. */
#define ACCESSPERMS (S_IRWXU | S_IRWXG | S_IRWXO)
#define ALLPERMS    (S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO)
#define DEFFILEMODE (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)
#endif

__TARN_BEGIN_DECLS

int stat(const char *__TARN_RESTRICT, struct stat *__TARN_RESTRICT) __TARN_NOTHROW;
int fstat(int, struct stat *) __TARN_NOTHROW;
/* Reports on a symbolic link itself, where stat follows it to the target. */
int lstat(const char *__TARN_RESTRICT, struct stat *__TARN_RESTRICT) __TARN_NOTHROW;
/* A relative path starts at the directory descriptor, or at the working directory for AT_FDCWD;
   AT_SYMLINK_NOFOLLOW gives lstat behaviour. */
int fstatat(int, const char *__TARN_RESTRICT, struct stat *__TARN_RESTRICT, int) __TARN_NOTHROW;
int chmod(const char *, mode_t) __TARN_NOTHROW;
int fchmod(int, mode_t) __TARN_NOTHROW;
int fchmodat(int, const char *, mode_t, int) __TARN_NOTHROW;
/* Returns the previous mask and has no error result. Reading the mask means setting a value and
   restoring the old one, which other threads can observe. */
mode_t umask(mode_t) __TARN_NOTHROW;
/* The mode is reduced by the umask: 0777 under 022 creates 0755. */
int mkdir(const char *, mode_t) __TARN_NOTHROW;
int mkdirat(int, const char *, mode_t) __TARN_NOTHROW;
int mkfifo(const char *, mode_t) __TARN_NOTHROW;
int mkfifoat(int, const char *, mode_t) __TARN_NOTHROW;
/* The device number matters just for character and block devices. */
int mknod(const char *, mode_t, dev_t) __TARN_NOTHROW;
int mknodat(int, const char *, mode_t, dev_t) __TARN_NOTHROW;
/* Element 0 is the access time and element 1 the modification time; a null pointer sets both to
   the current time. */
int futimens(int, const struct timespec[2]) __TARN_NOTHROW;
int utimensat(int, const char *, const struct timespec[2], int) __TARN_NOTHROW;

#if defined(_BSD_SOURCE)
int lchmod(const char *, mode_t) __TARN_NOTHROW;
#endif

#if defined(_GNU_SOURCE)
/* The extended status record the kernel's statx fills. */
struct statx_timestamp {
  long tv_sec;
  unsigned int tv_nsec;
  int __reserved;
};
struct statx {
  /* On return, tells which fields the kernel filled in. It can differ from the requested mask, so
     test a bit before relying on its field. */
  unsigned int stx_mask;
  unsigned int stx_blksize;
  unsigned long stx_attributes;
  unsigned int stx_nlink;
  unsigned int stx_uid;
  unsigned int stx_gid;
  unsigned short stx_mode;
  unsigned short __spare0[1];
  unsigned long stx_ino;
  unsigned long stx_size;
  unsigned long stx_blocks;
  /* Tells which bits of stx_attributes the file system supports; a clear attribute bit means "not
     set" just where this bit is 1. */
  unsigned long stx_attributes_mask;
  struct statx_timestamp stx_atime;
  /* Creation time, valid when STATX_BTIME is present in stx_mask. */
  struct statx_timestamp stx_btime;
  struct statx_timestamp stx_ctime;
  struct statx_timestamp stx_mtime;
  /* Device numbers come split into major and minor parts here, unlike the single dev_t of struct
     stat. */
  unsigned int stx_rdev_major;
  unsigned int stx_rdev_minor;
  unsigned int stx_dev_major;
  unsigned int stx_dev_minor;
  unsigned long stx_mnt_id;
  unsigned int stx_dio_mem_align;
  unsigned int stx_dio_offset_align;
  /* Fills the record up to 256 bytes: the fields before it take 160, and twelve 8-byte longs add
     96. A new field has to come out of this space to keep the size the kernel writes. */
  unsigned long __spare3[12];
};
#define STATX_TYPE 0x00000001U
#define STATX_MODE 0x00000002U
#define STATX_NLINK 0x00000004U
#define STATX_UID 0x00000008U
#define STATX_GID 0x00000010U
#define STATX_ATIME 0x00000020U
#define STATX_MTIME 0x00000040U
#define STATX_CTIME 0x00000080U
#define STATX_INO 0x00000100U
#define STATX_SIZE 0x00000200U
#define STATX_BLOCKS 0x00000400U
/* The union of the eleven bits above, 0x001 to 0x400, covering what struct stat also offers. */
#define STATX_BASIC_STATS 0x000007ffU
#define STATX_BTIME 0x00000800U
#define STATX_MNT_ID 0x00001000U
#define STATX_DIOALIGN 0x00002000U
/* Basic fields plus STATX_BTIME, 0x7ff | 0x800. The mount id and direct I/O bits are outside it
   and must be requested by name. */
#define STATX_ALL 0x00000fffU
#define STATX__RESERVED 0x80000000U
/* Bits for stx_attributes and stx_attributes_mask, not for the request mask. */
#define STATX_ATTR_COMPRESSED 0x00000004
#define STATX_ATTR_IMMUTABLE 0x00000010
#define STATX_ATTR_APPEND 0x00000020
#define STATX_ATTR_NODUMP 0x00000040
#define STATX_ATTR_ENCRYPTED 0x00000800
#define STATX_ATTR_AUTOMOUNT 0x00001000
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#define STATX_ATTR_VERITY 0x00100000
#define STATX_ATTR_DAX 0x00200000
/* The int after the path takes AT_ flags and the unsigned one the STATX_ request mask. */
int statx(int, const char *__TARN_RESTRICT, int, unsigned int, struct statx *__TARN_RESTRICT) __TARN_NOTHROW;
#endif

/* Entry points of the versioned stat interface; the version is ignored. */
int __fxstat(int, int, struct stat *) __TARN_NOTHROW;
int __fxstatat(int, int, const char *, struct stat *, int) __TARN_NOTHROW;
int __lxstat(int, const char *, struct stat *) __TARN_NOTHROW;
int __xstat(int, const char *, struct stat *) __TARN_NOTHROW;
/* The device number is passed by pointer here, whereas mknod takes it by value. */
int __xmknod(int, const char *, mode_t, dev_t *) __TARN_NOTHROW;
int __xmknodat(int, int, const char *, mode_t, dev_t *) __TARN_NOTHROW;

#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
/* An object-like macro, so it renames the structure tag as well as the function. */
#define stat64 stat
#define fstat64 fstat
#define lstat64 lstat
#define fstatat64 fstatat
#endif

__TARN_END_DECLS

#endif
