/*
 * Declares the calls that start and stop swapping on a device or file.
 */
#ifndef _SYS_SWAP_H
#define _SYS_SWAP_H

#include <features.h>

#define SWAP_FLAG_PREFER 0x8000
/* The priority counts only together with SWAP_FLAG_PREFER: 0x8005 asks for priority 5. */
#define SWAP_FLAG_PRIO_MASK 0x7fff
#define SWAP_FLAG_PRIO_SHIFT 0
#define SWAP_FLAG_DISCARD 0x10000
#define SWAP_FLAG_DISCARD_ONCE 0x20000
#define SWAP_FLAG_DISCARD_PAGES 0x40000

__TARN_BEGIN_DECLS
int swapon(const char *, int) __TARN_NOTHROW;
int swapoff(const char *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
