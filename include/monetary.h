/*
 * Declares strfmon and strfmon_l, which format monetary amounts into a buffer of given size; the
 * second takes its locale as an argument instead of using the current one.
 */
#ifndef _MONETARY_H
#define _MONETARY_H

#include <features.h>
#include <bits/types.h>
#include <bits/locale_t.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif

__TARN_BEGIN_DECLS

ssize_t strfmon(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW;
ssize_t strfmon_l(char *__TARN_RESTRICT, size_t, locale_t, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
