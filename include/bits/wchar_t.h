#ifndef __TARN_BITS_WCHAR_T_H
#define __TARN_BITS_WCHAR_T_H
/* wchar_t is a keyword in C++. */
#if !defined(__cplusplus) && !defined(__TARN_WCHAR_T_DEFINED)
#define __TARN_WCHAR_T_DEFINED
typedef __WCHAR_TYPE__ wchar_t;
#endif
#endif
