/*
 * Declares character classification and case mapping in three layers: the standard calls, the
 * locale_t variants for POSIX 2008, and double-underscore entry points that need no feature macro.
 * The accessors near the end expose the lookup tables themselves. Arguments to the standard calls
 * must be EOF or a value that fits unsigned char, so a plain char that may be negative needs a
 * cast first.
 */
#ifndef _CTYPE_H
#define _CTYPE_H

#include <features.h>

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>
#endif

__TARN_BEGIN_DECLS

int isalnum(int) __TARN_NOTHROW;
int isalpha(int) __TARN_NOTHROW;
int isblank(int) __TARN_NOTHROW;
int iscntrl(int) __TARN_NOTHROW;
int isdigit(int) __TARN_NOTHROW;
int isgraph(int) __TARN_NOTHROW;
int islower(int) __TARN_NOTHROW;
int isprint(int) __TARN_NOTHROW;
int ispunct(int) __TARN_NOTHROW;
int isspace(int) __TARN_NOTHROW;
int isupper(int) __TARN_NOTHROW;
int isxdigit(int) __TARN_NOTHROW;
int tolower(int) __TARN_NOTHROW;
int toupper(int) __TARN_NOTHROW;

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
int isascii(int) __TARN_NOTHROW;
int toascii(int) __TARN_NOTHROW;
/* Maps to the full conversion, so a character that is not upper case comes back unchanged:
   _tolower('3') is '3'. */
#define _tolower(c) tolower(c)
#define _toupper(c) toupper(c)
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
int isalnum_l(int, locale_t) __TARN_NOTHROW;
int isalpha_l(int, locale_t) __TARN_NOTHROW;
int isblank_l(int, locale_t) __TARN_NOTHROW;
int iscntrl_l(int, locale_t) __TARN_NOTHROW;
int isdigit_l(int, locale_t) __TARN_NOTHROW;
int isgraph_l(int, locale_t) __TARN_NOTHROW;
int islower_l(int, locale_t) __TARN_NOTHROW;
int isprint_l(int, locale_t) __TARN_NOTHROW;
int ispunct_l(int, locale_t) __TARN_NOTHROW;
int isspace_l(int, locale_t) __TARN_NOTHROW;
int isupper_l(int, locale_t) __TARN_NOTHROW;
int isxdigit_l(int, locale_t) __TARN_NOTHROW;
int tolower_l(int, locale_t) __TARN_NOTHROW;
int toupper_l(int, locale_t) __TARN_NOTHROW;
#endif

/* Class masks of the table behind __ctype_b_loc, for code that indexes
 * it directly; the table covers -128 to 255. */
const unsigned short **__ctype_b_loc(void) __TARN_NOTHROW __attribute__((__const__));
/* Returns the address of a table pointer, used as (*__ctype_tolower_loc())[c]. The const attribute
   lets the compiler merge repeated calls, so the address must not change between them. */
const int **__ctype_tolower_loc(void) __TARN_NOTHROW __attribute__((__const__));
const int **__ctype_toupper_loc(void) __TARN_NOTHROW __attribute__((__const__));

/* Declared at file scope first; named only inside a parameter list, the struct would be a
   different type in each prototype. */
struct __locale_struct;
int __isalnum_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isalpha_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isblank_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __iscntrl_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isdigit_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isgraph_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __islower_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isprint_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __ispunct_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isspace_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isupper_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __isxdigit_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __tolower_l(int, struct __locale_struct *) __TARN_NOTHROW;
int __toupper_l(int, struct __locale_struct *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
