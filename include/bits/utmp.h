/*
 * Describes one login record as a macro of members, so that a struct can take them in by
 * expansion.
 */
#ifndef __TARN_BITS_UTMP_H
#define __TARN_BITS_UTMP_H

#include <bits/types.h>

/* The login-record layout of the system's utmp and wtmp files (384 bytes). */
#define __UT_LINESIZE 32
#define __UT_NAMESIZE 32
#define __UT_HOSTSIZE 256

#define EMPTY         0
#define RUN_LVL       1
#define BOOT_TIME     2
#define NEW_TIME      3
#define OLD_TIME      4
#define INIT_PROCESS  5
#define LOGIN_PROCESS 6
#define USER_PROCESS  7
#define DEAD_PROCESS  8
#define ACCOUNTING    9

struct exit_status {
  short e_termination;
  short e_exit;
};

/* The timestamp uses int, not long, to keep the record size: with 2 bytes of padding after
   ut_type, the members add up to 384. */
#define __TARN_UTMP_FIELDS \
  short ut_type; \
  __tarn_pid_t ut_pid; \
  char ut_line[__UT_LINESIZE]; \
  char ut_id[4]; \
  char ut_user[__UT_NAMESIZE]; \
  char ut_host[__UT_HOSTSIZE]; \
  struct exit_status ut_exit; \
  int ut_session; \
  struct { int tv_sec; int tv_usec; } ut_tv; \
  int ut_addr_v6[4]; \
  char __ut_reserved[20];

#endif
