/*
 * Makes errno an assignable expression by dereferencing the address that a function call returns.
 */
#ifndef _ERRNO_H
#define _ERRNO_H

#include <features.h>
#include <bits/errno.h>

__TARN_BEGIN_DECLS
int *__errno_location(void) __TARN_NOTHROW __attribute__((__const__));
#define errno (*__errno_location())
#ifdef _GNU_SOURCE
extern char *program_invocation_name;
extern char *program_invocation_short_name;
#endif
__TARN_END_DECLS

#endif
