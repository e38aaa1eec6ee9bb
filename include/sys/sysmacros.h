#ifndef _SYS_SYSMACROS_H
#define _SYS_SYSMACROS_H
/* Device numbers: 12 bits of major and 20 bits of minor in the kernel's
 * split encoding of a 64-bit dev_t. */
#define major(d) ((unsigned int)((((d) >> 31 >> 1) & 0xfffff000) | (((d) >> 8) & 0x00000fff)))
#define minor(d) ((unsigned int)((((d) >> 12) & 0xffffff00) | ((d) & 0x000000ff)))
#define makedev(x, y) ((__tarn_dev_t)( \
  (((x) & 0xfffff000ULL) << 32) | (((x) & 0x00000fffULL) << 8) | \
  (((y) & 0xffffff00ULL) << 12) | (((y) & 0x000000ffULL))))
#include <bits/types.h>
#endif
