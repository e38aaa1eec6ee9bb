#ifndef __TARN_BITS_MBSTATE_H
#define __TARN_BITS_MBSTATE_H
/* Conversion state of the restartable multibyte functions: 8 bytes, all
 * zero in the initial state (the first word carries a pending sequence). */
#ifndef __TARN_MBSTATE_T_DEFINED
#define __TARN_MBSTATE_T_DEFINED
typedef struct __mbstate_t { unsigned __state, __spare; } mbstate_t;
#endif
#endif
