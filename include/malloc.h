/*
 * Declares the heap functions and a query for a block's size.
 */
#ifndef _MALLOC_H
#define _MALLOC_H

#include <features.h>
#include <bits/null.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

__TARN_BEGIN_DECLS

void *malloc(size_t) __TARN_NOTHROW __attribute__((__malloc__));
void *calloc(size_t, size_t) __TARN_NOTHROW __attribute__((__malloc__));
/* Carries no malloc attribute, since that promises fresh memory holding no valid pointers, and a
   resized block keeps its old contents. */
void *realloc(void *, size_t) __TARN_NOTHROW;
void free(void *) __TARN_NOTHROW;
void *aligned_alloc(size_t, size_t) __TARN_NOTHROW;
void *memalign(size_t, size_t) __TARN_NOTHROW;
void *valloc(size_t) __TARN_NOTHROW;
void *reallocarray(void *, size_t, size_t) __TARN_NOTHROW;
/* Returns an error number; the block comes back through the first argument. */
int posix_memalign(void **, size_t, size_t) __TARN_NOTHROW;

/* The size last requested for the block (not the capacity of its slot). */
size_t malloc_usable_size(void *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
