#ifndef _NL_TYPES_H
#define _NL_TYPES_H

#include <features.h>
#include <bits/nl_item.h>

#define NL_SETD 1
#define NL_CAT_LOCALE 1

/* A catalog descriptor: the address of the mapped catalog file. */
typedef void *nl_catd;

__TARN_BEGIN_DECLS

nl_catd catopen(const char *, int) __TARN_NOTHROW;
char *catgets(nl_catd, int, int, const char *) __TARN_NOTHROW;
int catclose(nl_catd) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
