/*
 * Declares the buffer address and length pair used by readv and writev.
 */
#ifndef __TARN_BITS_IOVEC_H
#define __TARN_BITS_IOVEC_H
struct iovec { void *iov_base; __SIZE_TYPE__ iov_len; };
#endif
