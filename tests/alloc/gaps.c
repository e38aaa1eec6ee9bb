/* Memory the loader donates (the unused heads and tails of the pages of
 * each module's writable segments) serves small requests: one slot of
 * each of the classes 47, 43, ..., 3 that fits, largest first, carved from
 * each range.  The pieces are carved only once their class is first
 * needed, so this checks that every piece shows up all the same, in its
 * range, and holds a block like any other slot. */
#define _GNU_SOURCE
#include <link.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include "alloc_test.h"

static const unsigned short units[48] = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   12,   15,   18,   20,   25,   31,
    36,   42,   50,   63,   72,   84,   102,  127,  146,  170,  204,  255,  292,  340,  409,  511,
    584,  682,  818,  1023, 1169, 1364, 1637, 2047, 2340, 2730, 3276, 4095, 4680, 5460, 6552, 8191,
};

enum { MAX_PIECES = 256, PER_CLASS = 600 };
/* Where each piece's group header lies, and its class. */
static struct { uintptr_t header; int c; } pieces[MAX_PIECES];
static int piece_count;
static int expected[48];

static void note_gap(uintptr_t a, uintptr_t b, uintptr_t rfrom, uintptr_t rto) {
  if (rfrom != rto) {
    if (a >= rfrom && a < rto) a = rto;
    if (b > rfrom && b <= rto) b = rfrom;
  }
  a = (a + 15) & ~(uintptr_t)15;
  b &= ~(uintptr_t)15;
  for (int c = 47; c >= 3 && a < b; c -= 4) {
    size_t need = 16 * (size_t)units[c] + 16;
    if (b - a < need || piece_count == MAX_PIECES) continue;
    pieces[piece_count].header = a;
    pieces[piece_count++].c = c;
    expected[c]++;
    a += need;
  }
}

static int scan(struct dl_phdr_info *info, size_t size, void *data) {
  (void)size;
  (void)data;
  uintptr_t rfrom = 0, rto = 0;
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const Elf64_Phdr *ph = &info->dlpi_phdr[i];
    if (ph->p_type == PT_GNU_RELRO) {
      rfrom = (info->dlpi_addr + ph->p_vaddr) & ~4095UL;
      rto = (info->dlpi_addr + ph->p_vaddr + ph->p_memsz) & ~4095UL;
    }
  }
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const Elf64_Phdr *ph = &info->dlpi_phdr[i];
    if (ph->p_type != PT_LOAD || (ph->p_flags & (PF_R | PF_W)) != (PF_R | PF_W)) continue;
    uintptr_t start = info->dlpi_addr + ph->p_vaddr, end = start + ph->p_memsz;
    note_gap(start & ~4095UL, start, rfrom, rto);
    note_gap(end, (end + 4095) & ~4095UL, rfrom, rto);
  }
  return 0;
}

/* Whether the block of class c at p is the slot of a donated piece: its
 * group header (found from the offset in its tag) is the piece's start.
 * (Blocks of smaller classes may lie in a donated slot as well, in a group
 * nested there.) */
static int donated(const unsigned char *p, int c) {
  uintptr_t header = (uintptr_t)p - 16 * (uintptr_t) * (const unsigned short *)(p - 2) - 16;
  for (int k = 0; k < piece_count; k++)
    if (pieces[k].header == header && pieces[k].c == c) return 1;
  return 0;
}

static unsigned char *blocks[PER_CLASS];

int main(void) {
  dl_iterate_phdr(scan, NULL);
  int total = 0;
  for (int c = 3; c < 48; c += 4) {
    size_t n = 16 * (size_t)units[c] - 4;
    int found = 0;
    for (int k = 0; k < PER_CLASS; k++) {
      blocks[k] = malloc(n);
      CHECK(blocks[k] != NULL);
      if (!blocks[k]) return check_finish();
      if (!donated(blocks[k], c)) continue;
      found++;
      memset(blocks[k], 0xa5, n);
      CHECK_INT(malloc_usable_size(blocks[k]), n);
    }
    if (found != expected[c]) {
      CHECK_NOTE("donated slots of class ");
      CHECK_NOTE_NUM(c);
      CHECK_NOTE("\n");
    }
    CHECK_INT(found, expected[c]);
    total += found;
    for (int k = 0; k < PER_CLASS; k++) free(blocks[k]);
    /* A donated slot stays with the heap: the class gets it back. */
    if (found) {
      int again = 0;
      for (int k = 0; k < PER_CLASS; k++) {
        blocks[k] = calloc(1, n);
        if (donated(blocks[k], c)) {
          again++;
          CHECK(blocks[k][0] == 0 && blocks[k][n - 1] == 0);
        }
      }
      CHECK_INT(again, found);
      for (int k = 0; k < PER_CLASS; k++) free(blocks[k]);
    }
  }
  CHECK(total > 0);
  return check_finish();
}
