/*
 * Declares kernel event counters used through a file descriptor, with helpers that move one 64-bit
 * value.
 */
#ifndef _SYS_EVENTFD_H
#define _SYS_EVENTFD_H

#include <features.h>
#include <bits/stdint.h>

typedef uint64_t eventfd_t;

/* With this flag a read takes 1 from the counter instead of returning and clearing the whole
   value. */
#define EFD_SEMAPHORE 1
#define EFD_CLOEXEC 02000000
#define EFD_NONBLOCK 04000

__TARN_BEGIN_DECLS
int eventfd(unsigned int, int) __TARN_NOTHROW;
int eventfd_read(int, eventfd_t *);
int eventfd_write(int, eventfd_t);
__TARN_END_DECLS

#endif
