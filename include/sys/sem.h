/*
 * Declares System V semaphore sets: semget finds or makes a set, semop applies a list of
 * operations to it, and semctl reads, sets or removes it. The operations of one semop call take
 * effect together or not at all.
 */
#ifndef _SYS_SEM_H
#define _SYS_SEM_H

#include <features.h>
#include <bits/types.h>
#include <bits/timespec.h>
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

struct semid_ds {
  struct ipc_perm sem_perm;
  time_t sem_otime;
  unsigned long __unused1;
  time_t sem_ctime;
  unsigned long __unused2;
  unsigned long sem_nsems;
  unsigned long __unused3;
  unsigned long __unused4;
};

struct sembuf {
  unsigned short sem_num;
  /* Positive adds to the semaphore, negative waits until that much can be taken, and zero waits
     for the value to become 0. */
  short sem_op;
  short sem_flg;
};

/* Has the kernel reverse the operation when the process exits, so a crash does not leave the
   semaphore held. */
#define SEM_UNDO 0x1000

#define GETPID 11
#define GETVAL 12
#define GETALL 13
#define GETNCNT 14
#define GETZCNT 15
#define SETVAL 16
#define SETALL 17
#define SEM_STAT 18
#define SEM_INFO 19
#define SEM_STAT_ANY 20

#if defined(_GNU_SOURCE)
struct seminfo {
  int semmap;
  int semmni;
  int semmns;
  int semmnu;
  int semmsl;
  int semopm;
  int semume;
  int semusz;
  int semvmx;
  int semaem;
};
#endif

/* The optional fourth argument is a union semun, which the calling program has to define itself;
   SETVAL reads its int and SETALL its array. */
__TARN_BEGIN_DECLS
int semctl(int, int, int, ...) __TARN_NOTHROW;
int semget(key_t, int, int) __TARN_NOTHROW;
int semop(int, struct sembuf *, size_t) __TARN_NOTHROW;
#if defined(_GNU_SOURCE)
int semtimedop(int, struct sembuf *, size_t, const struct timespec *) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#endif
