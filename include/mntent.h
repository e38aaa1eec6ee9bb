/*
 * Declares the mount table record and the calls on tables such as /etc/fstab: setmntent opens one,
 * getmntent or getmntent_r steps through it, addmntent appends an entry and endmntent closes it.
 */
#ifndef _MNTENT_H
#define _MNTENT_H

#include <features.h>
#include <bits/file.h>

#define _PATH_MNTTAB "/etc/fstab"
#define _PATH_MOUNTED "/etc/mtab"
#define MNTTAB _PATH_MNTTAB
#define MOUNTED _PATH_MOUNTED

#define MNTTYPE_IGNORE "ignore"
#define MNTTYPE_NFS "nfs"
#define MNTTYPE_SWAP "swap"

#define MNTOPT_DEFAULTS "defaults"
#define MNTOPT_RO "ro"
#define MNTOPT_RW "rw"
#define MNTOPT_SUID "suid"
#define MNTOPT_NOSUID "nosuid"
#define MNTOPT_NOAUTO "noauto"

struct mntent {
  char *mnt_fsname;
  char *mnt_dir;
  char *mnt_type;
  char *mnt_opts;
  int mnt_freq;
  int mnt_passno;
};


__TARN_BEGIN_DECLS

FILE *setmntent(const char *, const char *) __TARN_NOTHROW;
struct mntent *getmntent(FILE *) __TARN_NOTHROW;
/* The record's strings are stored in the caller's buffer, so they are valid only until that buffer
   is reused. */
struct mntent *getmntent_r(FILE *__TARN_RESTRICT, struct mntent *__TARN_RESTRICT, char *__TARN_RESTRICT, int) __TARN_NOTHROW;
int addmntent(FILE *__TARN_RESTRICT, const struct mntent *__TARN_RESTRICT) __TARN_NOTHROW;
int endmntent(FILE *) __TARN_NOTHROW;
char *hasmntopt(const struct mntent *, const char *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
