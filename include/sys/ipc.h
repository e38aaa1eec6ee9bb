/*
 * Supplies what System V message queues, semaphores and shared memory have in common: keys, the
 * ownership record, creation flags and control commands. A key from ftok or IPC_PRIVATE goes to a
 * get call, and the id it returns goes to the control calls.
 */
#ifndef _SYS_IPC_H
#define _SYS_IPC_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#ifndef __TARN_MODE_T_DEFINED
#define __TARN_MODE_T_DEFINED
typedef __tarn_mode_t mode_t;
#endif
#ifndef __TARN_KEY_T_DEFINED
#define __TARN_KEY_T_DEFINED
typedef __tarn_key_t key_t;
#endif

/* The kernel's 48-byte permission record. */
struct ipc_perm {
  key_t __key;
  uid_t uid;
  gid_t gid;
  uid_t cuid;
  gid_t cgid;
  mode_t mode;
  unsigned short __seq;
  unsigned short __pad2;
  /* On a 64-bit target four bytes of padding precede this field, so 28 bytes become 32 and the two
     longs complete the 48. */
  unsigned long __unused1;
  unsigned long __unused2;
};

/* Not a lookup key: a get call given this value makes a new object. */
#define IPC_PRIVATE ((key_t)0)
/* Combined with permission bits, as in IPC_CREAT | 0600; IPC_EXCL matters together with IPC_CREAT. */
#define IPC_CREAT 01000
#define IPC_EXCL 02000
#define IPC_NOWAIT 04000

#define IPC_RMID 0
#define IPC_SET 1
#define IPC_STAT 2
#if defined(_GNU_SOURCE)
#define IPC_INFO 3
#endif

__TARN_BEGIN_DECLS
key_t ftok(const char *, int) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
