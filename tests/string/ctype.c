/* Byte classes over the whole int range the functions accept, the tables
 * behind the inline macros of other headers, and the _l forms. */
#include <ctype.h>
#include <stdio.h>
#include "check.h"

/* The model: ASCII classes only. */
static int model(int k, int c) {
  int up = c >= 'A' && c <= 'Z', lo = c >= 'a' && c <= 'z', dig = c >= '0' && c <= '9';
  int graph = c >= 33 && c <= 126;
  /* The class numbers are an index shared with classify, classify_l and masks. Adding or moving a
     class means changing all four in the same order, along with the loop bound of 12 in main. */
  switch (k) {
    case 0: return up || lo;
    case 1: return dig;
    case 2: return up || lo || dig;
    case 3: return dig || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    case 4: return lo;
    case 5: return up;
    case 6: return c == ' ' || (c >= 9 && c <= 13);
    case 7: return c == ' ' || c == '\t';
    case 8: return (c >= 0 && c < 32) || c == 127;
    case 9: return c >= 32 && c <= 126;
    case 10: return graph;
    case 11: return graph && !(up || lo || dig);
    default: return 0;
  }
}

static int classify(int k, int c) {
  switch (k) {
    case 0: return isalpha(c); case 1: return isdigit(c); case 2: return isalnum(c);
    case 3: return isxdigit(c); case 4: return islower(c); case 5: return isupper(c);
    case 6: return isspace(c); case 7: return isblank(c); case 8: return iscntrl(c);
    case 9: return isprint(c); case 10: return isgraph(c); case 11: return ispunct(c);
  }
  return -1;
}

static int classify_l(int k, int c) {
  switch (k) {
    case 0: return isalpha_l(c, 0); case 1: return isdigit_l(c, 0); case 2: return isalnum_l(c, 0);
    case 3: return isxdigit_l(c, 0); case 4: return islower_l(c, 0); case 5: return isupper_l(c, 0);
    case 6: return isspace_l(c, 0); case 7: return isblank_l(c, 0); case 8: return iscntrl_l(c, 0);
    case 9: return isprint_l(c, 0); case 10: return isgraph_l(c, 0); case 11: return ispunct_l(c, 0);
  }
  return -1;
}

/* Table masks for the same classes, in the order above. */
static const unsigned short masks[12] = {0x400, 0x800, 0x8, 0x1000, 0x200, 0x100, 0x2000, 0x1, 0x2, 0x4000, 0x8000, 0x4};

int main(void) {
  /* Both table kinds are indexed with negative values as well, from -128 to 255, so that a plain
     signed char and EOF can be looked up directly. */
  const unsigned short *b = *__ctype_b_loc();
  const int *lo = *__ctype_tolower_loc(), *up = *__ctype_toupper_loc();
  /* Apart from EOF these lie outside the range of the tables, so they are passed to the functions
     but never used as an index into b. 0x141 is 'A' + 0x100: a function that cut its argument down
     to a byte would report a letter. */
  static const int extra[] = {EOF, -1000, 256, 0x141, 0x7fffffff, -0x7fffffff - 1};
  for (int c = -128; c < 256; c++)
    for (int k = 0; k < 12; k++) {
      int want = model(k, c);
      /* The functions and the masked table entry may give any nonzero value for true, so !!
         reduces each to 0 or 1 before it is compared with the model. */
      if (!!classify(k, c) != want || !!classify_l(k, c) != want || !!(b[c] & masks[k]) != want) {
        CHECK_NOTE("class "); CHECK_NOTE_NUM(k); CHECK_NOTE(" of "); CHECK_NOTE_NUM(c); CHECK_NOTE("\n");
        CHECK(0);
      }
    }
  for (size_t i = 0; i < sizeof extra / sizeof *extra; i++)
    for (int k = 0; k < 12; k++) CHECK_INT(classify(k, extra[i]), 0);
  for (int c = -128; c < 256; c++) {
    int l = c >= 'A' && c <= 'Z' ? c + 32 : c, u = c >= 'a' && c <= 'z' ? c - 32 : c;
    CHECK_INT(tolower(c), l);
    CHECK_INT(toupper(c), u);
    CHECK_INT(tolower_l(c, 0), l);
    CHECK_INT(toupper_l(c, 0), u);
    /* Entries outside the letters map to themselves, EOF included. */
    CHECK_INT(lo[c], l);
    CHECK_INT(up[c], u);
    CHECK_INT(isascii(c), c >= 0 && c < 128);
    CHECK_INT(toascii(c), c & 0x7f);
  }
  CHECK_INT(toupper(EOF), EOF);
  CHECK_INT(tolower(0x141), 0x141);
  /* Whole entries are compared here, which also covers the bits 0x10 to 0x80 that no mask tests.
     For 'A' the masks add up as 0x100 + 0x400 + 0x8 + 0x1000 + 0x4000 + 0x8000 = 0xd508. */
  CHECK_HEX(b['A'], 0xd508);
  CHECK_HEX(b['0'], 0xd808);
  CHECK_HEX(b[' '], 0x6001);
  CHECK_HEX(b['\t'], 0x2003);
  CHECK_HEX(b[EOF], 0);
  CHECK_HEX(b[0xc0], 0);
  CHECK_INT(__isalpha_l('a', 0), 1);
  CHECK_INT(__toupper_l('a', 0), 'A');
  return check_finish();
}
