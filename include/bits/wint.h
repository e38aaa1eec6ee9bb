#ifndef __TARN_BITS_WINT_H
#define __TARN_BITS_WINT_H
/* wint_t holds every wchar_t value and WEOF. */
#ifndef __TARN_WINT_T_DEFINED
#define __TARN_WINT_T_DEFINED
typedef __WINT_TYPE__ wint_t;
#endif
#ifndef WEOF
#define WEOF 0xffffffffU
#endif
#endif
