/*
 * Declares classification and case mapping for wide characters, using the current locale or, in
 * the _l forms, an explicit locale_t. Fixed classes have their own functions; named ones go
 * through a handle, which wctype or wctrans looks up by name and iswctype or towctrans then
 * applies.
 */
#ifndef _WCTYPE_H
#define _WCTYPE_H

#include <features.h>
#include <bits/wint.h>

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>
#endif

/* 0 is the handle for an unknown class name, and iswctype returns 0 for it. */
typedef unsigned long wctype_t;
/* Callers treat this as opaque; null stands for an unknown mapping name. */
typedef const int *wctrans_t;

__TARN_BEGIN_DECLS

int iswalnum(wint_t) __TARN_NOTHROW;
int iswalpha(wint_t) __TARN_NOTHROW;
int iswblank(wint_t) __TARN_NOTHROW;
int iswcntrl(wint_t) __TARN_NOTHROW;
int iswdigit(wint_t) __TARN_NOTHROW;
int iswgraph(wint_t) __TARN_NOTHROW;
int iswlower(wint_t) __TARN_NOTHROW;
int iswprint(wint_t) __TARN_NOTHROW;
int iswpunct(wint_t) __TARN_NOTHROW;
int iswspace(wint_t) __TARN_NOTHROW;
int iswupper(wint_t) __TARN_NOTHROW;
int iswxdigit(wint_t) __TARN_NOTHROW;
/* Nonzero means a match, not necessarily 1. */
int iswctype(wint_t, wctype_t) __TARN_NOTHROW;
wctype_t wctype(const char *) __TARN_NOTHROW;
/* Returns the character unchanged when it has no lowercase form. */
wint_t towlower(wint_t) __TARN_NOTHROW;
wint_t towupper(wint_t) __TARN_NOTHROW;
wint_t towctrans(wint_t, wctrans_t) __TARN_NOTHROW;
wctrans_t wctrans(const char *) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
int iswalnum_l(wint_t, locale_t) __TARN_NOTHROW;
int iswalpha_l(wint_t, locale_t) __TARN_NOTHROW;
int iswblank_l(wint_t, locale_t) __TARN_NOTHROW;
int iswcntrl_l(wint_t, locale_t) __TARN_NOTHROW;
int iswdigit_l(wint_t, locale_t) __TARN_NOTHROW;
int iswgraph_l(wint_t, locale_t) __TARN_NOTHROW;
int iswlower_l(wint_t, locale_t) __TARN_NOTHROW;
int iswprint_l(wint_t, locale_t) __TARN_NOTHROW;
int iswpunct_l(wint_t, locale_t) __TARN_NOTHROW;
int iswspace_l(wint_t, locale_t) __TARN_NOTHROW;
int iswupper_l(wint_t, locale_t) __TARN_NOTHROW;
int iswxdigit_l(wint_t, locale_t) __TARN_NOTHROW;
int iswctype_l(wint_t, wctype_t, locale_t) __TARN_NOTHROW;
wctype_t wctype_l(const char *, locale_t) __TARN_NOTHROW;
wint_t towlower_l(wint_t, locale_t) __TARN_NOTHROW;
wint_t towupper_l(wint_t, locale_t) __TARN_NOTHROW;
wint_t towctrans_l(wint_t, wctrans_t, locale_t) __TARN_NOTHROW;
wctrans_t wctrans_l(const char *, locale_t) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
