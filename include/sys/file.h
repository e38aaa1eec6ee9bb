/*
 * Declares flock and its operations; LOCK_NB is ORed into a shared or exclusive request.
 */
#ifndef _SYS_FILE_H
#define _SYS_FILE_H

#include <features.h>
#include <fcntl.h>

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

#define L_SET  0
#define L_INCR 1
#define L_XTND 2

__TARN_BEGIN_DECLS
int flock(int, int) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
