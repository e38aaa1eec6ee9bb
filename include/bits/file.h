#ifndef __TARN_BITS_FILE_H
#define __TARN_BITS_FILE_H
/* The stream type.  Its record is private to the library; programs only
 * ever hold pointers to it. */
#ifndef __TARN_FILE_DEFINED
#define __TARN_FILE_DEFINED
typedef struct __tarn_file FILE;
#endif
#endif
