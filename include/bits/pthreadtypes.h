/*
 * Gives the thread objects their storage without showing their contents. In each union __size
 * fixes the number of bytes and __align forces the alignment, so the library can overlay its own
 * record.
 */
#ifndef __TARN_BITS_PTHREADTYPES_H
#define __TARN_BITS_PTHREADTYPES_H
/* Opaque thread types; their sizes are ABI and fixed here. */
typedef unsigned long pthread_t;
typedef union { char __size[56]; long __align; } pthread_attr_t;
/* 40 bytes, aligned as a long; changing it would break programs already compiled. */
typedef union { char __size[40]; long __align; } pthread_mutex_t;
typedef union { char __size[4]; int __align; } pthread_mutexattr_t;
typedef union { char __size[48]; long long __align; } pthread_cond_t;
typedef union { char __size[4]; int __align; } pthread_condattr_t;
typedef union { char __size[56]; long __align; } pthread_rwlock_t;
typedef union { char __size[8]; long __align; } pthread_rwlockattr_t;
typedef union { char __size[32]; long __align; } pthread_barrier_t;
typedef union { char __size[4]; int __align; } pthread_barrierattr_t;
typedef unsigned int pthread_key_t;
typedef int pthread_once_t;
typedef volatile int pthread_spinlock_t;
#endif
