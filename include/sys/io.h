/*
 * Gives user code direct x86 port access: two calls ask the kernel for permission, and inline
 * wrappers issue single 8, 16 or 32 bit transfers.
 */
#ifndef _SYS_IO_H
#define _SYS_IO_H

#include <features.h>

__TARN_BEGIN_DECLS
int ioperm(unsigned long, unsigned long, int) __TARN_NOTHROW;
int iopl(int) __TARN_NOTHROW;
__TARN_END_DECLS

/* Port input and output (after ioperm or iopl granted access). */
static __inline unsigned char inb(unsigned short __port) {
  unsigned char __v;
  /* The N constraint allows a constant port from 0 to 255 as an immediate, and d puts others in
     dx. Volatile keeps a read whose result is unused, since reading a port can change device
     state. */
  __asm__ __volatile__("inb %w1, %b0" : "=a"(__v) : "Nd"(__port));
  return __v;
}
static __inline unsigned short inw(unsigned short __port) {
  unsigned short __v;
  __asm__ __volatile__("inw %w1, %w0" : "=a"(__v) : "Nd"(__port));
  return __v;
}
static __inline unsigned int inl(unsigned short __port) {
  unsigned int __v;
  __asm__ __volatile__("inl %w1, %0" : "=a"(__v) : "Nd"(__port));
  return __v;
}
/* Takes the value first and the port second, as outw and outl do. */
static __inline void outb(unsigned char __v, unsigned short __port) {
  __asm__ __volatile__("outb %b0, %w1" : : "a"(__v), "Nd"(__port));
}
static __inline void outw(unsigned short __v, unsigned short __port) {
  __asm__ __volatile__("outw %w0, %w1" : : "a"(__v), "Nd"(__port));
}
static __inline void outl(unsigned int __v, unsigned short __port) {
  __asm__ __volatile__("outl %0, %w1" : : "a"(__v), "Nd"(__port));
}

#endif
