/*
 * Declares System V message queues: msgget finds or makes a queue, msgsnd and msgrcv move typed
 * messages through it, and msgctl inspects, changes or removes it. Limits and statistics
 * structures need _GNU_SOURCE.
 */
#ifndef _SYS_MSG_H
#define _SYS_MSG_H

#include <features.h>
#include <bits/types.h>
#include <sys/ipc.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif

typedef unsigned long msgqnum_t;
typedef unsigned long msglen_t;

/* State of one queue, as msgctl fills it for IPC_STAT; IPC_SET takes just some fields from it,
   such as the owner, mode and msg_qbytes. */
struct msqid_ds {
  struct ipc_perm msg_perm;
  time_t msg_stime;
  time_t msg_rtime;
  time_t msg_ctime;
  unsigned long __msg_cbytes;
  msgqnum_t msg_qnum;
  msglen_t msg_qbytes;
  pid_t msg_lspid;
  pid_t msg_lrpid;
  unsigned long __unused4;
  unsigned long __unused5;
};

/* Lets msgrcv cut an overlong message to the buffer size; without it the call fails and the
   message stays queued. */
#define MSG_NOERROR 010000
#if defined(_GNU_SOURCE)
#define MSG_EXCEPT 020000
#define MSG_COPY 040000
#define MSG_STAT 11
#define MSG_INFO 12
#define MSG_STAT_ANY 13

/* Pattern for a caller's own buffer, with mtext standing for text of the needed length. mtype must
   be positive when sending, and the size passed to msgsnd and msgrcv leaves mtype out. */
struct msgbuf {
  long mtype;
  char mtext[1];
};

struct msginfo {
  int msgpool;
  int msgmap;
  int msgmax;
  int msgmnb;
  int msgmni;
  int msgssz;
  int msgtql;
  unsigned short msgseg;
};
#endif

__TARN_BEGIN_DECLS
int msgctl(int, int, struct msqid_ds *) __TARN_NOTHROW;
int msgget(key_t, int) __TARN_NOTHROW;
/* The long selects the message: 0 takes the first, 5 the first of type 5, and -5 the lowest type
   up to 5. */
ssize_t msgrcv(int, void *, size_t, long, int);
int msgsnd(int, const void *, size_t, int);
__TARN_END_DECLS

#endif
