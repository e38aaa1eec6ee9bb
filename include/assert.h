/* No include guard: assert.h may be included again with NDEBUG changed. */
#include <features.h>

#undef assert

#ifdef NDEBUG
/* The argument is not evaluated here, so its side effects disappear with NDEBUG. */
#define assert(x) ((void)0)
#else
/* The comma supplies an int for ||, as __assert_fail returns void. */
#define assert(x) ((void)((x) || (__assert_fail(#x, __FILE__, __LINE__, __func__), 0)))
#endif

#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L && !defined(__cplusplus) && __STDC_VERSION__ <= 201710L
#undef static_assert
/* Limited to C11 through C17; C23 makes static_assert a keyword. */
#define static_assert _Static_assert
#endif

#ifndef __TARN_ASSERT_FAIL_DECLARED
#define __TARN_ASSERT_FAIL_DECLARED
__TARN_BEGIN_DECLS
__TARN_NORETURN void __assert_fail(const char *, const char *, unsigned int, const char *) __TARN_NOTHROW;
__TARN_END_DECLS
#endif
