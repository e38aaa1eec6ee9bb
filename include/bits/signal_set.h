#ifndef __TARN_BITS_SIGNAL_SET_H
#define __TARN_BITS_SIGNAL_SET_H
/* A set of signals: 128 bytes, of which the first 64-bit word is used
 * (bit n-1 stands for signal n). */
#ifndef __TARN_SIGSET_T_DEFINED
#define __TARN_SIGSET_T_DEFINED
typedef struct { unsigned long __bits[128 / sizeof(long)]; } sigset_t;
#endif
#endif
