/*
 * Lets C code write noreturn for _Noreturn; C++ is left alone.
 */
#ifndef _STDNORETURN_H
#define _STDNORETURN_H
#ifndef __cplusplus
#define noreturn _Noreturn
#endif
#endif
