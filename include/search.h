/*
 * Declares several lookup structures. hsearch uses the single table that hcreate makes and
 * hdestroy frees, while the _r calls take the table from the caller. The tree calls share a root
 * pointer that starts null, and lsearch and lfind scan a plain array.
 */
#ifndef _SEARCH_H
#define _SEARCH_H

/* Hash search tables, binary search trees, linear search and queues. */

#include <features.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

typedef struct entry {
  char *key;
  void *data;
} ENTRY;

typedef enum { FIND, ENTER } ACTION;

/* twalk reports an inner node three times, with postorder meaning between its two subtrees, and a
   childless node once as leaf. */
typedef enum { preorder, postorder, endorder, leaf } VISIT;

#if defined(_GNU_SOURCE)
/* The element layout insque and remque expect. */
struct qelem {
  struct qelem *q_forw;
  struct qelem *q_back;
  char q_data[1];
};

/* A re-entrant hash table: zero it before hcreate_r. */
struct __tarn_hsearch_table;
struct hsearch_data {
  struct __tarn_hsearch_table *__table;
  unsigned int __unused_size;
  unsigned int __unused_filled;
};

typedef void (*__free_fn_t)(void *);
#endif

__TARN_BEGIN_DECLS

int hcreate(size_t) __TARN_NOTHROW;
void hdestroy(void) __TARN_NOTHROW;
ENTRY *hsearch(ENTRY, ACTION) __TARN_NOTHROW;

#if defined(_GNU_SOURCE)
int hcreate_r(size_t, struct hsearch_data *) __TARN_NOTHROW;
void hdestroy_r(struct hsearch_data *) __TARN_NOTHROW;
int hsearch_r(ENTRY, ACTION, ENTRY **, struct hsearch_data *) __TARN_NOTHROW;
#endif

/* The result points to a node whose first member is the key pointer, so dereference it once to
   reach the key. */
void *tsearch(const void *, void **, int (*)(const void *, const void *));
void *tfind(const void *, void *const *, int (*)(const void *, const void *));
void *tdelete(const void *__TARN_RESTRICT, void **__TARN_RESTRICT, int (*)(const void *, const void *));
void twalk(const void *, void (*)(const void *, VISIT, int));
#if defined(_GNU_SOURCE)
void tdestroy(void *, void (*)(void *));
#endif

/* Appends a missing key and raises the count, so the array needs a spare slot; lfind never adds. */
void *lsearch(const void *, void *, size_t *, size_t, int (*)(const void *, const void *));
void *lfind(const void *, const void *, size_t *, size_t, int (*)(const void *, const void *));

void insque(void *, void *) __TARN_NOTHROW;
void remque(void *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
