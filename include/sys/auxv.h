/*
 * Declares the lookup of an auxiliary vector entry by its type.
 */
#ifndef _SYS_AUXV_H
#define _SYS_AUXV_H

#include <features.h>
#include <elf.h>

__TARN_BEGIN_DECLS
unsigned long getauxval(unsigned long) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
