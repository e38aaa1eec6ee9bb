/*
 * Declares signalfd, which turns a set of signals into a readable descriptor, plus its flags and
 * record. Callers normally block those signals first, or their usual disposition still applies.
 */
#ifndef _SYS_SIGNALFD_H
#define _SYS_SIGNALFD_H

#include <features.h>
#include <bits/stdint.h>
#include <bits/signal_set.h>

#define SFD_CLOEXEC 02000000
#define SFD_NONBLOCK 04000

/* The 128-byte record read from a signal descriptor. */
struct signalfd_siginfo {
  uint32_t ssi_signo;
  int32_t ssi_errno;
  int32_t ssi_code;
  uint32_t ssi_pid;
  uint32_t ssi_uid;
  int32_t ssi_fd;
  uint32_t ssi_tid;
  uint32_t ssi_band;
  uint32_t ssi_overrun;
  uint32_t ssi_trapno;
  int32_t ssi_status;
  int32_t ssi_int;
  uint64_t ssi_ptr;
  uint64_t ssi_utime;
  uint64_t ssi_stime;
  uint64_t ssi_addr;
  uint16_t ssi_addr_lsb;
  uint16_t __pad2;
  int32_t ssi_syscall;
  uint64_t ssi_call_addr;
  uint32_t ssi_arch;
  /* The fields above end at byte 100, so 28 bytes complete 128. */
  uint8_t __pad[28];
};

__TARN_BEGIN_DECLS
int signalfd(int, const sigset_t *, int) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
