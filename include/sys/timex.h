/*
 * Declares the interface for reading and steering the kernel clock. A caller sets ADJ_ bits in
 * modes, fills the matching timex members and passes the record, which comes back holding the
 * current state; the return value is a TIME_ state. The MOD_ names are aliases for ADJ_ bits, used
 * with ntp_adjtime.
 */
#ifndef _SYS_TIMEX_H
#define _SYS_TIMEX_H

#include <features.h>
#include <bits/types.h>
#include <bits/timeval.h>

#ifndef __TARN_CLOCKID_T_DEFINED
#define __TARN_CLOCKID_T_DEFINED
typedef __tarn_clockid_t clockid_t;
#endif

/* The kernel's clock-adjustment record (208 bytes). */
struct timex {
  /* Zero changes nothing and just reads the clock's state. */
  unsigned int modes;
  long offset;
  /* Parts per million with a 16-bit fraction, so 65536 means 1 ppm. */
  long freq;
  long maxerror;
  long esterror;
  int status;
  long constant;
  long precision;
  long tolerance;
  struct timeval time;
  long tick;
  long ppsfreq;
  long jitter;
  int shift;
  long stabil;
  long jitcnt;
  long calcnt;
  long errcnt;
  long stbcnt;
  int tai;
  /* Follows tai at byte 160: 4 + 44 bytes bring the record to 208. */
  int __reserved[11];
};

struct ntptimeval {
  struct timeval time;
  long maxerror;
  long esterror;
  long tai;
  long __reserved[4];
};

#define ADJ_OFFSET 0x0001
#define ADJ_FREQUENCY 0x0002
#define ADJ_MAXERROR 0x0004
#define ADJ_ESTERROR 0x0008
#define ADJ_STATUS 0x0010
#define ADJ_TIMECONST 0x0020
#define ADJ_TAI 0x0080
#define ADJ_SETOFFSET 0x0100
#define ADJ_MICRO 0x1000
#define ADJ_NANO 0x2000
#define ADJ_TICK 0x4000
/* Not a single bit: it contains ADJ_OFFSET, so test for the whole value. */
#define ADJ_OFFSET_SINGLESHOT 0x8001
#define ADJ_OFFSET_SS_READ 0xa001

#define MOD_OFFSET ADJ_OFFSET
#define MOD_FREQUENCY ADJ_FREQUENCY
#define MOD_MAXERROR ADJ_MAXERROR
#define MOD_ESTERROR ADJ_ESTERROR
#define MOD_STATUS ADJ_STATUS
#define MOD_TIMECONST ADJ_TIMECONST
#define MOD_CLKB ADJ_TICK
#define MOD_CLKA ADJ_OFFSET_SINGLESHOT
#define MOD_TAI ADJ_TAI
#define MOD_MICRO ADJ_MICRO
#define MOD_NANO ADJ_NANO

#define STA_PLL 0x0001
#define STA_PPSFREQ 0x0002
#define STA_PPSTIME 0x0004
#define STA_FLL 0x0008
#define STA_INS 0x0010
#define STA_DEL 0x0020
#define STA_UNSYNC 0x0040
#define STA_FREQHOLD 0x0080
#define STA_PPSSIGNAL 0x0100
#define STA_PPSJITTER 0x0200
#define STA_PPSWANDER 0x0400
#define STA_PPSERROR 0x0800
#define STA_CLOCKERR 0x1000
#define STA_NANO 0x2000
#define STA_MODE 0x4000
#define STA_CLK 0x8000
/* The status bits that callers cannot set, together 0xff00. */
#define STA_RONLY (STA_PPSSIGNAL | STA_PPSJITTER | STA_PPSWANDER | STA_PPSERROR | STA_CLOCKERR | \
                   STA_NANO | STA_MODE | STA_CLK)

#define TIME_OK 0
#define TIME_INS 1
#define TIME_DEL 2
#define TIME_OOP 3
#define TIME_WAIT 4
#define TIME_ERROR 5
#define TIME_BAD TIME_ERROR

__TARN_BEGIN_DECLS
int adjtimex(struct timex *) __TARN_NOTHROW;
int clock_adjtime(clockid_t, struct timex *) __TARN_NOTHROW;
int ntp_adjtime(struct timex *) __TARN_NOTHROW;
int ntp_gettime(struct ntptimeval *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
