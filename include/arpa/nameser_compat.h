#ifndef _ARPA_NAMESER_COMPAT_H
#define _ARPA_NAMESER_COMPAT_H
/* The older DNS names live in <arpa/nameser.h> itself. */
#include <arpa/nameser.h>
#endif
