/*
 * Declares the kernel's random byte sources; getrandom takes flags and may return fewer bytes than
 * asked.
 */
#ifndef _SYS_RANDOM_H
#define _SYS_RANDOM_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif

#define GRND_NONBLOCK 0x0001
#define GRND_RANDOM 0x0002
#define GRND_INSECURE 0x0004

__TARN_BEGIN_DECLS
ssize_t getrandom(void *, size_t, unsigned int);
/* Accepts at most 256 bytes per call and returns 0 or -1, not a count. */
int getentropy(void *, size_t);
__TARN_END_DECLS

#endif
