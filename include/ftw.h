#ifndef _FTW_H
#define _FTW_H

#include <features.h>
#include <sys/stat.h>

/* Types of object passed to the walk function. */
#define FTW_F   0  /* a file that is not a directory */
#define FTW_D   1  /* a directory, before its contents */
#define FTW_DNR 2  /* a directory that cannot be read */
#define FTW_NS  3  /* stat failed (permission) */
#define FTW_SL  4  /* a symbolic link (with FTW_PHYS) */
#define FTW_DP  5  /* a directory, after its contents (FTW_DEPTH) */
#define FTW_SLN 6  /* a symbolic link naming nothing (without FTW_PHYS) */

/* nftw flags. */
#define FTW_PHYS  1  /* do not follow symbolic links */
#define FTW_MOUNT 2  /* stay on the starting file system */
#define FTW_CHDIR 4  /* accepted, no effect */
#define FTW_DEPTH 8  /* report directories after their contents */

struct FTW {
  int base;
  int level;
};

__TARN_BEGIN_DECLS

int ftw(const char *, int (*)(const char *, const struct stat *, int), int);
int nftw(const char *, int (*)(const char *, const struct stat *, int, struct FTW *), int, int);

__TARN_END_DECLS

#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
#define ftw64 ftw
#define nftw64 nftw
#endif

#endif
