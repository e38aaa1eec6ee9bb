/*
 * Declares the system logger's calls and the encoding of their priorities. A priority is one int
 * that holds a severity in its low bits and a facility above; openlog supplies a default facility,
 * and setlogmask takes a set of severities built with LOG_MASK or LOG_UPTO.
 */
#ifndef _SYSLOG_H
#define _SYSLOG_H

#include <features.h>

/* Priority levels (the low three bits of a priority). */
#define LOG_EMERG   0
#define LOG_ALERT   1
#define LOG_CRIT    2
#define LOG_ERR     3
#define LOG_WARNING 4
#define LOG_NOTICE  5
#define LOG_INFO    6
#define LOG_DEBUG   7

/* Facilities (bits 3 to 9). */
#define LOG_KERN     (0 << 3)
#define LOG_USER     (1 << 3)
#define LOG_MAIL     (2 << 3)
#define LOG_DAEMON   (3 << 3)
#define LOG_AUTH     (4 << 3)
#define LOG_SYSLOG   (5 << 3)
#define LOG_LPR      (6 << 3)
#define LOG_NEWS     (7 << 3)
#define LOG_UUCP     (8 << 3)
#define LOG_CRON     (9 << 3)
#define LOG_AUTHPRIV (10 << 3)
#define LOG_FTP      (11 << 3)
#define LOG_LOCAL0   (16 << 3)
#define LOG_LOCAL1   (17 << 3)
#define LOG_LOCAL2   (18 << 3)
#define LOG_LOCAL3   (19 << 3)
#define LOG_LOCAL4   (20 << 3)
#define LOG_LOCAL5   (21 << 3)
#define LOG_LOCAL6   (22 << 3)
#define LOG_LOCAL7   (23 << 3)

#define LOG_NFACILITIES 24
#define LOG_PRIMASK     0x07
#define LOG_FACMASK     0x3f8
#define LOG_PRI(p)      ((p) & LOG_PRIMASK)
/* Gives the facility's number, not its LOG_ constant: LOG_DAEMON | LOG_ERR is 27, which yields 3,
   while LOG_DAEMON is 24. */
#define LOG_FAC(p)      (((p) & LOG_FACMASK) >> 3)
#define LOG_MAKEPRI(fac, pri) ((fac) | (pri))

#define LOG_MASK(pri)   (1 << (pri))
/* Covers pri and everything more urgent: LOG_UPTO(LOG_ERR) is (1 << 4) - 1 = 15, severities 0 to
   3. */
#define LOG_UPTO(pri)   ((1 << ((pri) + 1)) - 1)

/* openlog options. */
#define LOG_PID    0x01
#define LOG_CONS   0x02
#define LOG_ODELAY 0x04
#define LOG_NDELAY 0x08
#define LOG_NOWAIT 0x10
#define LOG_PERROR 0x20

__TARN_BEGIN_DECLS

void openlog(const char *, int, int) __TARN_NOTHROW;
void closelog(void) __TARN_NOTHROW;
int setlogmask(int) __TARN_NOTHROW;
void syslog(int, const char *, ...) __TARN_NOTHROW __attribute__((__format__(__printf__, 2, 3)));
#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
/* The final 0 limits checking to the format string, since a va_list's arguments cannot be
   inspected. */
void vsyslog(int, const char *, __builtin_va_list) __TARN_NOTHROW __attribute__((__format__(__printf__, 2, 0)));
#endif

__TARN_END_DECLS

#endif
