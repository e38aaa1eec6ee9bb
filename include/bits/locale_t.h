#ifndef __TARN_BITS_LOCALE_T_H
#define __TARN_BITS_LOCALE_T_H
/* A locale record: one slot per category (LC_CTYPE 0 ... LC_MESSAGES 5);
 * a null slot means the C behaviour of that category. */
struct __locale_map;
struct __locale_struct { const struct __locale_map *__cat[6]; };
typedef struct __locale_struct *locale_t;
#endif
