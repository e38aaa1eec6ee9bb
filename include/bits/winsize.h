/*
 * Terminal size in character cells and in pixels, as unsigned shorts.
 */
#ifndef __TARN_BITS_WINSIZE_H
#define __TARN_BITS_WINSIZE_H
struct winsize {
  unsigned short ws_row;
  unsigned short ws_col;
  unsigned short ws_xpixel;
  unsigned short ws_ypixel;
};
#endif
