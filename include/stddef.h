/*
 * Supplies the basic language-support types and macros from compiler-predefined types, adding
 * newer names only for the language versions that have them.
 */
#ifndef _STDDEF_H
#define _STDDEF_H

#include <bits/null.h>

typedef __PTRDIFF_TYPE__ ptrdiff_t;
#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#if !defined(__cplusplus) && !defined(__TARN_WCHAR_T_DEFINED)
#define __TARN_WCHAR_T_DEFINED
/* Skipped in C++, where wchar_t is a built-in keyword. */
typedef __WCHAR_TYPE__ wchar_t;
#endif

#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L) || (defined(__cplusplus) && __cplusplus >= 201103L)
/* The long double member raises the alignment of the whole struct to 16, the strictest of the two. */
typedef struct { long long __ll __attribute__((__aligned__(8))); long double __ld __attribute__((__aligned__(16))); } max_align_t;
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
typedef decltype(nullptr) nullptr_t;
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L
typedef typeof(nullptr) nullptr_t;
#endif

#define offsetof(type, member) __builtin_offsetof(type, member)

#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L
#define unreachable() __builtin_unreachable()
#endif

#endif
