/*
 * Declares opening files and controlling descriptors, with the flag values these calls take. The
 * constants are passed to the kernel, so their values are fixed by its interface. Commands given
 * to fcntl decide the type of its optional third argument, for example an int for F_SETFD or a
 * struct flock pointer for F_SETLK. Linux-specific calls and their flags appear only under
 * _GNU_SOURCE.
 */
#ifndef _FCNTL_H
#define _FCNTL_H

#include <features.h>
#include <bits/types.h>
#include <bits/stat.h>

#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_MODE_T_DEFINED
#define __TARN_MODE_T_DEFINED
typedef __tarn_mode_t mode_t;
#endif

/* The access mode is a two-bit field, not separate flags. O_RDONLY is 0, so test it as (flags &
   O_ACCMODE) == O_RDONLY. */
#define O_ACCMODE   03
#define O_RDONLY    00
#define O_WRONLY    01
#define O_RDWR      02
#define O_CREAT     0100
#define O_EXCL      0200
#define O_NOCTTY    0400
#define O_TRUNC     01000
#define O_APPEND    02000
#define O_NONBLOCK  04000
#define O_DSYNC     010000
#define O_ASYNC     020000
#define O_DIRECT    040000
#define O_LARGEFILE 0100000
#define O_DIRECTORY 0200000
#define O_NOFOLLOW  0400000
#define O_NOATIME   01000000
#define O_CLOEXEC   02000000
/* Contains the O_DSYNC bit, so compare (flags & O_SYNC) with O_SYNC; a nonzero result alone may
   mean just O_DSYNC. */
#define O_SYNC      04010000
#define O_RSYNC     O_SYNC
#define O_PATH      010000000
/* Contains the O_DIRECTORY bit, so a plain mask test would also match an ordinary directory open. */
#define O_TMPFILE   020200000
#define O_NDELAY    O_NONBLOCK
#define O_EXEC      O_PATH
#define O_SEARCH    O_PATH
#define O_TTY_INIT  0
#if defined(_BSD_SOURCE)
#define FASYNC      O_ASYNC
#define FNONBLOCK   O_NONBLOCK
#define FNDELAY     O_NDELAY
#define FAPPEND     O_APPEND
#define FFSYNC      O_SYNC
#endif

#define F_DUPFD  0
#define F_GETFD  1
#define F_SETFD  2
#define F_GETFL  3
#define F_SETFL  4
#define F_GETLK  5
#define F_SETLK  6
#define F_SETLKW 7
#define F_SETOWN 8
#define F_GETOWN 9
#define F_SETSIG 10
#define F_GETSIG 11
#define F_SETOWN_EX 15
#define F_GETOWN_EX 16
#define F_GETOWNER_UIDS 17
/* These locks belong to the open file description, not the process; l_pid must be 0 in the
   request. */
#define F_OFD_GETLK  36
#define F_OFD_SETLK  37
#define F_OFD_SETLKW 38
#define F_SETLEASE 1024
#define F_GETLEASE 1025
#define F_NOTIFY   1026
#define F_CANCELLK 1029
#define F_DUPFD_CLOEXEC 1030
#define F_SETPIPE_SZ 1031
#define F_GETPIPE_SZ 1032
#define F_ADD_SEALS 1033
#define F_GET_SEALS 1034
#define F_SEAL_SEAL   0x0001
#define F_SEAL_SHRINK 0x0002
#define F_SEAL_GROW   0x0004
#define F_SEAL_WRITE  0x0008
#define F_SEAL_FUTURE_WRITE 0x0010
#define F_GETLK64  F_GETLK
#define F_SETLK64  F_SETLK
#define F_SETLKW64 F_SETLKW

#define F_OWNER_TID  0
#define F_OWNER_PID  1
#define F_OWNER_PGRP 2

#define FD_CLOEXEC 1

#define F_RDLCK 0
#define F_WRLCK 1
#define F_UNLCK 2

#define DN_ACCESS    0x00000001
#define DN_MODIFY    0x00000002
#define DN_CREATE    0x00000004
#define DN_DELETE    0x00000008
#define DN_RENAME    0x00000010
#define DN_ATTRIB    0x00000020
/* Doesn't fit in a signed int, so the constant has an unsigned type. */
#define DN_MULTISHOT 0x80000000

/* Negative, so it can't collide with a real descriptor. */
#define AT_FDCWD            (-100)
#define AT_SYMLINK_NOFOLLOW 0x100
#define AT_REMOVEDIR        0x200
/* Same value as AT_REMOVEDIR; the call it is passed to decides the meaning, faccessat here and
   unlinkat there. */
#define AT_EACCESS          0x200
#define AT_SYMLINK_FOLLOW   0x400
#define AT_NO_AUTOMOUNT     0x800
#define AT_EMPTY_PATH       0x1000
/* Mask for the two-bit field that the next three values fill. */
#define AT_STATX_SYNC_TYPE    0x6000
#define AT_STATX_SYNC_AS_STAT 0x0000
#define AT_STATX_FORCE_SYNC   0x2000
#define AT_STATX_DONT_SYNC    0x4000
#define AT_RECURSIVE        0x8000

#define POSIX_FADV_NORMAL     0
#define POSIX_FADV_RANDOM     1
#define POSIX_FADV_SEQUENTIAL 2
#define POSIX_FADV_WILLNEED   3
#define POSIX_FADV_DONTNEED   4
#define POSIX_FADV_NOREUSE    5

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

#define F_OK 0
#define R_OK 4
#define W_OK 2
#define X_OK 1

#if defined(_GNU_SOURCE)
#define FALLOC_FL_KEEP_SIZE      0x01
#define FALLOC_FL_PUNCH_HOLE     0x02
#define FALLOC_FL_COLLAPSE_RANGE 0x08
#define FALLOC_FL_ZERO_RANGE     0x10
#define FALLOC_FL_INSERT_RANGE   0x20
#define FALLOC_FL_UNSHARE_RANGE  0x40
#define SYNC_FILE_RANGE_WAIT_BEFORE 1
#define SYNC_FILE_RANGE_WRITE       2
#define SYNC_FILE_RANGE_WAIT_AFTER  4
#define SPLICE_F_MOVE     1
#define SPLICE_F_NONBLOCK 2
#define SPLICE_F_MORE     4
#define SPLICE_F_GIFT     8
#define MAX_HANDLE_SZ 128
#endif

/* Record locks (32 bytes, the kernel's layout). */
struct flock {
  short l_type;
  short l_whence;
  off_t l_start;
  /* A length of 0 locks through to the end of the file, however far it grows. */
  off_t l_len;
  pid_t l_pid;
};

#if defined(_GNU_SOURCE)
struct f_owner_ex {
  int type;
  pid_t pid;
};
#endif
#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
/* Being a macro, this also turns struct flock64 into struct flock. */
#define flock64 flock
#define open64 open
#define openat64 openat
#define creat64 creat
#define posix_fadvise64 posix_fadvise
#define posix_fallocate64 posix_fallocate
#endif

__TARN_BEGIN_DECLS

int open(const char *, int, ...);
/* The mode argument is required when the flags hold O_CREAT or O_TMPFILE, since a new file takes
   its permissions from it. */
int openat(int, const char *, int, ...);
int creat(const char *, mode_t);
int fcntl(int, int, ...);
int posix_fadvise(int, off_t, off_t, int) __TARN_NOTHROW;
/* Returns the error number directly instead of setting errno. */
int posix_fallocate(int, off_t, off_t);

#if defined(_GNU_SOURCE)
#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif
struct iovec;
struct file_handle {
  /* Set by the caller to the room available in f_handle before name_to_handle_at, which replaces
     it with the size used or needed. */
  unsigned int handle_bytes;
  int handle_type;
  /* Adds nothing to sizeof, so allocate the struct size plus handle_bytes; MAX_HANDLE_SZ bounds
     the latter. */
  __extension__ unsigned char f_handle[];
};
int fallocate(int, int, off_t, off_t);
ssize_t readahead(int, off_t, size_t) __TARN_NOTHROW;
int sync_file_range(int, off_t, off_t, unsigned int);
ssize_t splice(int, off_t *, int, off_t *, size_t, unsigned int);
ssize_t tee(int, int, size_t, unsigned int);
ssize_t vmsplice(int, const struct iovec *, size_t, unsigned int);
int name_to_handle_at(int, const char *, struct file_handle *, int *, int) __TARN_NOTHROW;
int open_by_handle_at(int, struct file_handle *, int);
#endif

__TARN_END_DECLS

#endif
