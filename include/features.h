/*
 * Turns the feature-test macros a program sets into a consistent set, then defines the wrappers
 * and keyword shims used by the other headers. The blocks depend on their order: each one fills in
 * macros that later blocks test, so _GNU_SOURCE alone ends up setting _POSIX_C_SOURCE to 200809L.
 */
#ifndef _FEATURES_H
#define _FEATURES_H

/* Feature-test macros.  _GNU_SOURCE exposes everything; with no macro at
 * all (and not in strict ISO mode) POSIX, XSI and the BSD extensions are
 * visible. */

#if defined(_GNU_SOURCE)
# undef  _DEFAULT_SOURCE
/* The preceding undef drops a value the user gave, which would otherwise clash with this
   definition. */
# define _DEFAULT_SOURCE 1
# undef  _BSD_SOURCE
# define _BSD_SOURCE 1
# undef  _XOPEN_SOURCE
# define _XOPEN_SOURCE 700
#endif

#if !defined(_POSIX_SOURCE) && !defined(_POSIX_C_SOURCE) && !defined(_XOPEN_SOURCE) \
    && !defined(_GNU_SOURCE) && !defined(_BSD_SOURCE) && !defined(_DEFAULT_SOURCE) \
    && !defined(__STRICT_ANSI__)
# define _DEFAULT_SOURCE 1
#endif

#if defined(_DEFAULT_SOURCE) && !defined(_BSD_SOURCE)
# define _BSD_SOURCE 1
#endif

#if defined(_DEFAULT_SOURCE) && !defined(_XOPEN_SOURCE)
# define _XOPEN_SOURCE 700
#endif

#if defined(_XOPEN_SOURCE) && !defined(_POSIX_C_SOURCE)
# if _XOPEN_SOURCE + 0 >= 700
/* The + 0 keeps the test valid when _XOPEN_SOURCE is defined but empty; it then counts as 0 and
   falls through to 199506L. */
#  define _POSIX_C_SOURCE 200809L
# elif _XOPEN_SOURCE + 0 >= 600
#  define _POSIX_C_SOURCE 200112L
# else
#  define _POSIX_C_SOURCE 199506L
# endif
#endif

#if defined(_POSIX_SOURCE) && !defined(_POSIX_C_SOURCE)
# define _POSIX_C_SOURCE 1
#endif

#if defined(__cplusplus)
# define __TARN_BEGIN_DECLS extern "C" {
# define __TARN_END_DECLS }
#else
# define __TARN_BEGIN_DECLS
# define __TARN_END_DECLS
#endif

/* The library itself builds with hidden visibility; everything a public
 * header declares is the exported interface. */
#if defined(__TARN_LIBRARY_BUILD)
# undef  __TARN_BEGIN_DECLS
# undef  __TARN_END_DECLS
/* Each push here needs the pop in the end macro, or default visibility would spread to whatever
   follows the header. */
# define __TARN_BEGIN_DECLS extern "C" { _Pragma("GCC visibility push(default)")
# define __TARN_END_DECLS _Pragma("GCC visibility pop") }
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
# define __TARN_NORETURN [[noreturn]]
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
# define __TARN_NORETURN _Noreturn
#else
# define __TARN_NORETURN __attribute__((__noreturn__))
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
# define __TARN_NOTHROW noexcept
# define __TARN_RESTRICT __restrict
#elif defined(__cplusplus)
# define __TARN_NOTHROW throw()
# define __TARN_RESTRICT __restrict
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
# define __TARN_NOTHROW
# define __TARN_RESTRICT restrict
#else
# define __TARN_NOTHROW
# define __TARN_RESTRICT __restrict
#endif

#define __TARN_VERSION "0.1"
#define __tarn__ 1

#endif
