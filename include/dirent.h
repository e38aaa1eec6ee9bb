/*
 * Declares directory reading: a DIR stream is opened, yields dirent entries one at a time and is
 * closed. The scandir family instead gathers entries into an array, with a filter and a comparison
 * function as callbacks. Feature macros decide which extras are visible.
 */
#ifndef _DIRENT_H
#define _DIRENT_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_INO_T_DEFINED
#define __TARN_INO_T_DEFINED
typedef __tarn_ino_t ino_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif

/* Left incomplete, so callers can hold only pointers to a stream. */
typedef struct __dirstream DIR;

/* One entry, as the kernel's getdents64 lays it out. */
struct dirent {
  ino_t d_ino;
  off_t d_off;
  /* Length of this record in bytes; step through a getdents buffer by it, not by sizeof, since
     records vary in length. */
  unsigned short d_reclen;
  unsigned char d_type;
  /* Room for a 255-byte name and its terminating null. */
  char d_name[256];
};
#define d_fileno d_ino
#define _DIRENT_HAVE_D_RECLEN 1
#define _DIRENT_HAVE_D_OFF 1
#define _DIRENT_HAVE_D_TYPE 1

#if defined(_BSD_SOURCE)
#define DT_UNKNOWN 0
#define DT_FIFO    1
#define DT_CHR     2
#define DT_DIR     4
#define DT_BLK     6
#define DT_REG     8
#define DT_LNK     10
#define DT_SOCK    12
#define DT_WHT     14
/* Moves the file-type bits of a mode down to a DT_ value: 0040000 becomes 4, DT_DIR. */
#define IFTODT(m)  (((m) & 0170000) >> 12)
#define DTTOIF(t)  ((t) << 12)
#define MAXNAMLEN  255
#endif

__TARN_BEGIN_DECLS

DIR *opendir(const char *);
DIR *fdopendir(int);
int closedir(DIR *);
struct dirent *readdir(DIR *);
int readdir_r(DIR *__TARN_RESTRICT, struct dirent *__TARN_RESTRICT, struct dirent **__TARN_RESTRICT);
void rewinddir(DIR *);
int dirfd(DIR *) __TARN_NOTHROW;
int alphasort(const struct dirent **, const struct dirent **);
int scandir(const char *, struct dirent ***, int (*)(const struct dirent *),
            int (*)(const struct dirent **, const struct dirent **));

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
void seekdir(DIR *, long);
long telldir(DIR *);
#endif

#if defined(_GNU_SOURCE)
int versionsort(const struct dirent **, const struct dirent **);
ssize_t getdents(int, struct dirent *, size_t) __TARN_NOTHROW;
#endif
#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
/* off_t and ino_t are already 64 bits wide, so the 64 names are plain aliases. */
#define dirent64 dirent
#define readdir64 readdir
#define readdir64_r readdir_r
#define scandir64 scandir
#define alphasort64 alphasort
#define versionsort64 versionsort
#define getdents64 getdents
#endif

__TARN_END_DECLS

#endif
