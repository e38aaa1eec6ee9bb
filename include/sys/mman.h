/*
 * Declares the calls and flags for mapping memory, changing its protection, locking it, syncing it
 * and advising the kernel about its use. mmap creates a range, calls such as mprotect and msync
 * take its address and length, and munmap ends it; shm_open and memfd_create supply descriptors to
 * map. The POSIX names need no feature macro here, while madvise needs _BSD_SOURCE and mremap
 * needs _GNU_SOURCE.
 */
#ifndef _SYS_MMAN_H
#define _SYS_MMAN_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_MODE_T_DEFINED
#define __TARN_MODE_T_DEFINED
typedef __tarn_mode_t mode_t;
#endif

/* Failure is this value and not a null pointer, so a null check on the result of mmap misses
   errors. */
#define MAP_FAILED ((void *)-1)

#define PROT_NONE 0x0
#define PROT_READ 0x1
#define PROT_WRITE 0x2
#define PROT_EXEC 0x4
/* Used with mprotect to stretch the change to the start of a mapping that grows down; the next
   flag is its upward counterpart. */
#define PROT_GROWSDOWN 0x01000000
#define PROT_GROWSUP 0x02000000

/* The low four bits, masked by MAP_TYPE, hold one type and not independent flags: 3 is its own
   type, under which unknown flags are rejected instead of ignored. */
#define MAP_SHARED 0x01
#define MAP_PRIVATE 0x02
#define MAP_SHARED_VALIDATE 0x03
#define MAP_TYPE 0x0f
/* Replaces whatever is already mapped in the range; MAP_FIXED_NOREPLACE makes the call fail
   instead. */
#define MAP_FIXED 0x10
#define MAP_ANON 0x20
#define MAP_ANONYMOUS 0x20
#define MAP_FILE 0
#define MAP_32BIT 0x40
#define MAP_GROWSDOWN 0x0100
#define MAP_DENYWRITE 0x0800
#define MAP_EXECUTABLE 0x1000
#define MAP_LOCKED 0x2000
#define MAP_NORESERVE 0x4000
#define MAP_POPULATE 0x8000
#define MAP_NONBLOCK 0x10000
#define MAP_STACK 0x20000
#define MAP_HUGETLB 0x40000
#define MAP_SYNC 0x80000
#define MAP_FIXED_NOREPLACE 0x100000
#define MAP_UNINITIALIZED 0x4000000
/* The six bits from here up hold the base-2 logarithm of the huge page size: 21 << 26 selects 2 MB
   because 2 to the 21st is 2097152. */
#define MAP_HUGE_SHIFT 26
#define MAP_HUGE_MASK 0x3f
#define MAP_HUGE_64KB (16 << 26)
#define MAP_HUGE_512KB (19 << 26)
#define MAP_HUGE_1MB (20 << 26)
#define MAP_HUGE_2MB (21 << 26)
#define MAP_HUGE_8MB (23 << 26)
#define MAP_HUGE_16MB (24 << 26)
#define MAP_HUGE_32MB (25 << 26)
#define MAP_HUGE_256MB (28 << 26)
#define MAP_HUGE_512MB (29 << 26)
#define MAP_HUGE_1GB (30 << 26)
#define MAP_HUGE_2GB (31 << 26)
/* Unsigned because 34 << 26 is 2281701376, above the largest 32-bit signed int; 31 << 26 still
   fits. */
#define MAP_HUGE_16GB (34U << 26)

/* MS_ASYNC and MS_SYNC exclude each other; MS_INVALIDATE may join either one. */
#define MS_ASYNC 1
#define MS_INVALIDATE 2
#define MS_SYNC 4

#define MCL_CURRENT 1
#define MCL_FUTURE 2
/* Modifies MCL_CURRENT or MCL_FUTURE so that pages are locked as they are touched instead of being
   brought in at once. */
#define MCL_ONFAULT 4

#define POSIX_MADV_NORMAL 0
#define POSIX_MADV_RANDOM 1
#define POSIX_MADV_SEQUENTIAL 2
#define POSIX_MADV_WILLNEED 3
#define POSIX_MADV_DONTNEED 4

#if defined(_BSD_SOURCE)
#define MADV_NORMAL 0
#define MADV_RANDOM 1
#define MADV_SEQUENTIAL 2
#define MADV_WILLNEED 3
/* Unlike a mere hint, on Linux this drops private anonymous pages at once, and the next access
   reads zeros. */
#define MADV_DONTNEED 4
#define MADV_FREE 8
#define MADV_REMOVE 9
#define MADV_DONTFORK 10
#define MADV_DOFORK 11
#define MADV_MERGEABLE 12
#define MADV_UNMERGEABLE 13
#define MADV_HUGEPAGE 14
#define MADV_NOHUGEPAGE 15
#define MADV_DONTDUMP 16
#define MADV_DODUMP 17
#define MADV_WIPEONFORK 18
#define MADV_KEEPONFORK 19
#define MADV_COLD 20
#define MADV_PAGEOUT 21
#define MADV_POPULATE_READ 22
#define MADV_POPULATE_WRITE 23
#define MADV_DONTNEED_LOCKED 24
#define MADV_COLLAPSE 25
#define MADV_HWPOISON 100
#define MADV_SOFT_OFFLINE 101
#endif

#if defined(_GNU_SOURCE)
#define MREMAP_MAYMOVE 1
/* Needs MREMAP_MAYMOVE as well, and makes mremap read its optional fifth argument as the new
   address. */
#define MREMAP_FIXED 2
#define MREMAP_DONTUNMAP 4
#define MLOCK_ONFAULT 0x01
#define MFD_CLOEXEC 0x0001U
#define MFD_ALLOW_SEALING 0x0002U
#define MFD_HUGETLB 0x0004U
#define MFD_NOEXEC_SEAL 0x0008U
#define MFD_EXEC 0x0010U
/* Same size encoding as MAP_HUGE_SHIFT, for use with MFD_HUGETLB. */
#define MFD_HUGE_SHIFT 26
#define MFD_HUGE_MASK 0x3f
#define MFD_HUGE_64KB (16U << 26)
#define MFD_HUGE_512KB (19U << 26)
#define MFD_HUGE_1MB (20U << 26)
#define MFD_HUGE_2MB (21U << 26)
#define MFD_HUGE_8MB (23U << 26)
#define MFD_HUGE_16MB (24U << 26)
#define MFD_HUGE_32MB (25U << 26)
#define MFD_HUGE_256MB (28U << 26)
#define MFD_HUGE_512MB (29U << 26)
#define MFD_HUGE_1GB (30U << 26)
#define MFD_HUGE_2GB (31U << 26)
#define MFD_HUGE_16GB (34U << 26)
#endif

__TARN_BEGIN_DECLS
void *mmap(void *, size_t, int, int, int, off_t) __TARN_NOTHROW;
int munmap(void *, size_t) __TARN_NOTHROW;
int mprotect(void *, size_t, int) __TARN_NOTHROW;
int msync(void *, size_t, int);
int mlock(const void *, size_t) __TARN_NOTHROW;
int munlock(const void *, size_t) __TARN_NOTHROW;
int mlockall(int) __TARN_NOTHROW;
int munlockall(void) __TARN_NOTHROW;
int posix_madvise(void *, size_t, int) __TARN_NOTHROW;
int shm_open(const char *, int, mode_t);
int shm_unlink(const char *);
#if defined(_BSD_SOURCE)
int madvise(void *, size_t, int) __TARN_NOTHROW;
/* Fills one byte per page, so the vector needs the length divided by the page size, rounded up;
   the low bit tells whether the page is resident. */
int mincore(void *, size_t, unsigned char *) __TARN_NOTHROW;
#endif
#if defined(_GNU_SOURCE)
void *mremap(void *, size_t, size_t, int, ...) __TARN_NOTHROW;
int remap_file_pages(void *, size_t, int, size_t, int) __TARN_NOTHROW;
int mlock2(const void *, size_t, unsigned int) __TARN_NOTHROW;
int memfd_create(const char *, unsigned int) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
#define mmap64 mmap
#endif

#endif
