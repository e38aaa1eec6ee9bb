/*
 * Declares System V shared memory: shmget finds or makes a segment, shmat maps it, shmdt unmaps
 * it, and shmctl inspects or removes it. Detaching does not remove a segment; that takes IPC_RMID.
 */
#ifndef _SYS_SHM_H
#define _SYS_SHM_H

#include <features.h>
#include <bits/types.h>
#include <sys/ipc.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif

typedef unsigned long shmatt_t;

struct shmid_ds {
  struct ipc_perm shm_perm;
  size_t shm_segsz;
  time_t shm_atime;
  time_t shm_dtime;
  time_t shm_ctime;
  pid_t shm_cpid;
  pid_t shm_lpid;
  /* A segment marked by IPC_RMID lives on until this count falls to zero. */
  shmatt_t shm_nattch;
  unsigned long __unused4;
  unsigned long __unused5;
};

/* With SHM_RND, shmat rounds the address down to a multiple of this: 0x12345 becomes 0x12000. */
#define SHMLBA 4096

#define SHM_R 0400
#define SHM_W 0200
#define SHM_HUGETLB 04000
/* Shares its value with SHM_RDONLY; this one is a shmget flag and the other a shmat flag, so the
   call decides the meaning. */
#define SHM_NORESERVE 010000
#define SHM_RDONLY 010000
#define SHM_RND 020000
#define SHM_REMAP 040000
#define SHM_EXEC 0100000

#define SHM_LOCK 11
#define SHM_UNLOCK 12
#define SHM_STAT 13
#define SHM_INFO 14
#define SHM_STAT_ANY 15

/* Page size as a base-2 logarithm in the upper bits: 21 for 2 MB, 30 for 1 GB. */
#define SHM_HUGE_SHIFT 26
#define SHM_HUGE_MASK 0x3f
#define SHM_HUGE_2MB (21 << 26)
#define SHM_HUGE_1GB (30 << 26)

#if defined(_GNU_SOURCE)
struct shminfo {
  unsigned long shmmax;
  unsigned long shmmin;
  unsigned long shmmni;
  unsigned long shmseg;
  unsigned long shmall;
  unsigned long __unused1;
  unsigned long __unused2;
  unsigned long __unused3;
  unsigned long __unused4;
};

/* System-wide usage returned by SHM_INFO, through a pointer cast to struct shmid_ds *; the totals
   are in pages. */
struct shm_info {
  int used_ids;
  unsigned long shm_tot;
  unsigned long shm_rss;
  unsigned long shm_swp;
  unsigned long swap_attempts;
  unsigned long swap_successes;
};
#endif

/* Failure is (void *)-1 and not null. */
__TARN_BEGIN_DECLS
void *shmat(int, const void *, int) __TARN_NOTHROW;
int shmctl(int, int, struct shmid_ds *) __TARN_NOTHROW;
int shmdt(const void *) __TARN_NOTHROW;
int shmget(key_t, size_t, int) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
