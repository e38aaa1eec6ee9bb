/*
 * Supplies the commands, flag bits and records for quotactl. A caller packs a command and a quota
 * type with QCMD, then passes a dqblk or dqinfo cast to char *, as the last parameter serves
 * several record types. The valid field in each record tells which members count.
 */
#ifndef _SYS_QUOTA_H
#define _SYS_QUOTA_H

#include <features.h>
#include <bits/stdint.h>

#define MAXQUOTAS 3
#define USRQUOTA 0
#define GRPQUOTA 1
#define PRJQUOTA 2

#define SUBCMDMASK 0x00ff
#define SUBCMDSHIFT 8
/* The type takes the low 8 bits and the command sits above: Q_GETQUOTA with GRPQUOTA gives
   0x80000701. */
#define QCMD(cmd, type) (((cmd) << SUBCMDSHIFT) | ((type) & SUBCMDMASK))

#define Q_SYNC 0x800001
#define Q_QUOTAON 0x800002
#define Q_QUOTAOFF 0x800003
#define Q_GETFMT 0x800004
#define Q_GETINFO 0x800005
#define Q_SETINFO 0x800006
#define Q_GETQUOTA 0x800007
#define Q_SETQUOTA 0x800008
#define Q_GETNEXTQUOTA 0x800009

#define QFMT_VFS_OLD 1
#define QFMT_VFS_V0 2
#define QFMT_OCFS2 3
#define QFMT_VFS_V1 4

#define QIF_BLIMITS 1
#define QIF_SPACE 2
#define QIF_ILIMITS 4
#define QIF_INODES 8
#define QIF_BTIME 16
#define QIF_ITIME 32
#define QIF_LIMITS (QIF_BLIMITS | QIF_ILIMITS)
#define QIF_USAGE (QIF_SPACE | QIF_INODES)
#define QIF_TIMES (QIF_BTIME | QIF_ITIME)
#define QIF_ALL (QIF_LIMITS | QIF_USAGE | QIF_TIMES)

#define IIF_BGRACE 1
#define IIF_IGRACE 2
#define IIF_FLAGS 4
#define IIF_ALL (IIF_BGRACE | IIF_IGRACE | IIF_FLAGS)

/* Limits and usage of one user, group or project (Q_GETQUOTA, Q_SETQUOTA). */
struct dqblk {
  /* Block limits count 1024-byte units, whereas dqb_curspace counts bytes. */
  uint64_t dqb_bhardlimit;
  uint64_t dqb_bsoftlimit;
  uint64_t dqb_curspace;
  uint64_t dqb_ihardlimit;
  uint64_t dqb_isoftlimit;
  uint64_t dqb_curinodes;
  uint64_t dqb_btime;
  uint64_t dqb_itime;
  /* QIF_ bits; a set applies just the groups marked here. */
  uint32_t dqb_valid;
};

/* Grace times and flags of a quota file (Q_GETINFO, Q_SETINFO). */
struct dqinfo {
  uint64_t dqi_bgrace;
  uint64_t dqi_igrace;
  uint32_t dqi_flags;
  /* IIF_ bits, the counterpart of dqb_valid. */
  uint32_t dqi_valid;
};

__TARN_BEGIN_DECLS
int quotactl(int, const char *, int, char *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
