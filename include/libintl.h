/*
 * Declares message translation, with variants that add a text domain, a category or a plural
 * count. The format_arg attributes let the compiler check a printf-style call against the
 * untranslated string passed in.
 */
#ifndef _LIBINTL_H
#define _LIBINTL_H

#include <features.h>

__TARN_BEGIN_DECLS

char *gettext(const char *) __TARN_NOTHROW __attribute__((__format_arg__(1)));
char *dgettext(const char *, const char *) __TARN_NOTHROW __attribute__((__format_arg__(2)));
char *dcgettext(const char *, const char *, int) __TARN_NOTHROW __attribute__((__format_arg__(2)));
/* Both strings are marked because the count decides whether the singular or the plural is used. */
char *ngettext(const char *, const char *, unsigned long) __TARN_NOTHROW
    __attribute__((__format_arg__(1))) __attribute__((__format_arg__(2)));
char *dngettext(const char *, const char *, const char *, unsigned long) __TARN_NOTHROW
    __attribute__((__format_arg__(2))) __attribute__((__format_arg__(3)));
char *dcngettext(const char *, const char *, const char *, unsigned long, int) __TARN_NOTHROW
    __attribute__((__format_arg__(2))) __attribute__((__format_arg__(3)));
char *textdomain(const char *) __TARN_NOTHROW;
char *bindtextdomain(const char *, const char *) __TARN_NOTHROW;
char *bind_textdomain_codeset(const char *, const char *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
