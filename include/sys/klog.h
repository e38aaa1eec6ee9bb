/*
 * Declares the call that reads and controls the kernel log buffer.
 */
#ifndef _SYS_KLOG_H
#define _SYS_KLOG_H

#include <features.h>

__TARN_BEGIN_DECLS
int klogctl(int, char *, int) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
