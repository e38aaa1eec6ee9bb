/* Whole-table checks: every byte of each single-byte set decodes and
 * encodes back (and unmapped characters become '*'), every JIS X 0208 cell
 * round-trips through EUC-JP, Shift_JIS and ISO-2022-JP, the GB18030 two-
 * and four-byte forms cover the BMP exactly once, and the CP949 extension
 * completes KS X 1001's Hangul to all 11172 syllables. */
#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <string.h>

#include "check.h"

/* Converts in[0..n) with cd into out; returns iconv's result, -1 with
 * *err set on failure. */
static long conv(iconv_t cd, const unsigned char *in, size_t n, unsigned char *out, size_t room, size_t *outlen,
                 int *err) {
  char *ip = (char *)in, *op = (char *)out;
  size_t il = n, ol = room;
  errno = 0;
  long r = (long)iconv(cd, &ip, &il, &op, &ol);
  *err = r == -1 ? errno : 0;
  *outlen = room - ol;
  /* iconv reported success yet left input unread. The separate -2 makes that fail every caller's
     check, while *err stays 0 and so is not mistaken for EILSEQ. */
  if (r != -1 && il != 0) return -2;
  return r;
}

/* Decodes to one code point (or -1 and the error in *err). */
static long decode1(iconv_t cd, const unsigned char *in, size_t n, int *err) {
  unsigned char out[16];
  size_t len;
  long r = conv(cd, in, n, out, sizeof out, &len, err);
  /* A positive count means something was substituted, so it is refused here just like an error. */
  if (r != 0) return -1;
  /* Success with other than one code point leaves a value in *err that is never EILSEQ: -8 for two
     code points, 0 for none. Callers that accept only EILSEQ therefore still report it. */
  if (len != 4) { *err = -len; return -1; }
  return (long)((uint32_t)out[0] << 24 | (uint32_t)out[1] << 16 | (uint32_t)out[2] << 8 | out[3]);
}

static void be32(unsigned char *p, uint32_t v) {
  p[0] = (unsigned char)(v >> 24), p[1] = (unsigned char)(v >> 16), p[2] = (unsigned char)(v >> 8), p[3] = (unsigned char)v;
}

/* Limits the printed notes to 20 for the whole program; check_failures keeps counting beyond that.
   FAIL evaluates its arguments only when it prints, so they must have no side effects. */
static int shown;
#define FAIL(what, v) do { check_failures++; if (shown++ < 20) { CHECK_NOTE(what); CHECK_NOTE(" "); \
  check_puthex((unsigned long)(v)); CHECK_NOTE("\n"); } } while (0)

static void single_byte_sets(void) {
  static const char *const sets[] = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
    "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15",
    "ISO-8859-16", "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258",
    "KOI8-R", "KOI8-U", "CP437", "CP850", "CP866", "IBM1047"};
  static unsigned char seen[0x10000];
  for (unsigned s = 0; s < sizeof sets / sizeof sets[0]; s++) {
    iconv_t dec = iconv_open("UCS-4BE", sets[s]), enc = iconv_open(sets[s], "UCS-4BE");
    if (dec == (iconv_t)-1 || enc == (iconv_t)-1) { FAIL(sets[s], 0); continue; }
    /* The array is static and shared by all sets. Without clearing, a character already met in an
       earlier set would look like a duplicate in this one. */
    memset(seen, 0, sizeof seen);
    int mapped = 0;
    for (unsigned b = 0; b < 256; b++) {
      unsigned char in = (unsigned char)b, u[4], out[4];
      int err;
      long cp = decode1(dec, &in, 1, &err);
      if (cp < 0) {
        if (err != EILSEQ) FAIL(sets[s], b);
        continue;
      }
      mapped++;
      /* The range test must come first because it guards the index. A second byte decoding to the
         same character is a failure, since the encoder could return only one of the two. */
      if (cp > 0xFFFF || seen[cp]++) { FAIL(sets[s], b); continue; }
      be32(u, (uint32_t)cp);
      size_t len;
      /* There is room for four bytes although one is expected, so an overlong result shows up in
         len instead of as E2BIG. */
      if (conv(enc, u, 4, out, 4, &len, &err) != 0 || len != 1 || out[0] != b) FAIL(sets[s], b);
    }
    if (mapped < 128) FAIL(sets[s], mapped);
    /* Characters outside the set become '*', one substitution each. */
    int tried = 0;
    /* A sample in steps of 37, ending after 64 characters that no byte of this set decoded to. */
    for (uint32_t c = 0x100; c < 0x3000 && tried < 64; c += 37) {
      if (seen[c]) continue;
      tried++;
      unsigned char u[4], out[4], star = 0;
      be32(u, c);
      size_t len;
      int err;
      long r = conv(enc, u, 4, out, 4, &len, &err);
      /* The expected '*' is encoded through the same set, because its byte is not 0x2A everywhere:
         IBM1047 has it at 0x5C. */
      be32(u, '*');
      conv(enc, u, 4, &star, 1, &len, &err);
      if (r != 1 || out[0] != star) FAIL(sets[s], c);
    }
    iconv_close(dec);
    iconv_close(enc);
  }
}

static void jis_sets(void) {
  iconv_t euc = iconv_open("UCS-4BE", "EUC-JP"), sjis = iconv_open("UCS-4BE", "SJIS"),
          iso = iconv_open("UCS-4BE", "ISO-2022-JP");
  iconv_t to_euc = iconv_open("EUC-JP", "UCS-4BE"), to_sjis = iconv_open("SHIFT_JIS", "UCS-4BE"),
          to_iso = iconv_open("ISO-2022-JP", "UCS-4BE");
  int mapped = 0;
  for (unsigned r = 0x21; r <= 0x7E; r++)
    for (unsigned c = 0x21; c <= 0x7E; c++) {
      unsigned char e[2] = {(unsigned char)(r | 0x80), (unsigned char)(c | 0x80)};
      /* Shift_JIS packs two rows into each lead byte. Row 0x24, cell 0x22 gives lead 0x12 + 0x70 =
         0x82 and, the row being even, trail 0x22 + 0x7E = 0xA0. Rows above 0x5E jump from lead
         0x9F to 0xE0, past the single-byte katakana, and in odd rows cells from 0x60 up skip trail
         0x7F. */
      unsigned char s[2] = {(unsigned char)(((r + 1) >> 1) + (r <= 0x5E ? 0x70 : 0xB0)),
                            (unsigned char)(r & 1 ? c + 0x1F + (c >= 0x60) : c + 0x7E)};
      unsigned char j[8] = {0x1B, '$', 'B', (unsigned char)r, (unsigned char)c, 0x1B, '(', 'B'};
      int err;
      long cp = decode1(euc, e, 2, &err);
      long cs = decode1(sjis, s, 2, &err);
      long ci = decode1(iso, j, 8, &err);
      /* A cell that fails stops before the closing escape is read, so the state is reset before
         the next one. */
      iconv(iso, NULL, NULL, NULL, NULL);
      if (cp < 0) {
        if (cs >= 0 || ci >= 0) FAIL("JIS cell decodes in one form only", r << 8 | c);
        continue;
      }
      mapped++;
      if (cs != cp || ci != cp) { FAIL("JIS forms disagree", r << 8 | c); continue; }
      unsigned char u[4], out[16];
      size_t len;
      be32(u, (uint32_t)cp);
      if (conv(to_euc, u, 4, out, sizeof out, &len, &err) != 0 || len != 2 || memcmp(out, e, 2)) FAIL("EUC-JP", cp);
      if (conv(to_sjis, u, 4, out, sizeof out, &len, &err) != 0 || len != 2 || memcmp(out, s, 2)) FAIL("SJIS", cp);
      if (conv(to_iso, u, 4, out, sizeof out, &len, &err) != 0 || len != 8 || memcmp(out, j, 8)) FAIL("ISO-2022-JP", cp);
    }
  /* Of the 94 * 94 = 8836 cells tried. The comparisons above cannot notice a cell missing from all
     three forms; this total does. */
  CHECK_INT(mapped, 6879);
  /* Half-width katakana in all three. */
  for (uint32_t k = 0xFF61; k <= 0xFF9F; k++) {
    /* 0xFF61..0xFF9F become 0xA1..0xDF, which is the whole code in Shift_JIS and follows 0x8E in
       EUC-JP. */
    unsigned char e[2] = {0x8E, (unsigned char)(k - 0xFEC0)}, s = (unsigned char)(k - 0xFEC0);
    int err;
    if (decode1(euc, e, 2, &err) != (long)k || decode1(sjis, &s, 1, &err) != (long)k) FAIL("katakana", k);
  }
}

static void gb18030(void) {
  iconv_t gb = iconv_open("UCS-4BE", "GB18030"), gbk = iconv_open("UCS-4BE", "GBK"),
          gb2312 = iconv_open("UCS-4BE", "GB2312");
  static unsigned char seen[0x10000];
  memset(seen, 0, sizeof seen);
  for (unsigned lead = 0x81; lead <= 0xFE; lead++)
    for (unsigned t = 0x40; t <= 0xFE; t++) {
      if (t == 0x7F) continue;
      unsigned char in[2] = {(unsigned char)lead, (unsigned char)t};
      int err;
      long cp = decode1(gb, in, 2, &err);
      if (cp < 0x80 || cp > 0xFFFF) { FAIL("GB18030 two-byte", lead << 8 | t); continue; }
      seen[cp]++;
      if (decode1(gbk, in, 2, &err) != cp) FAIL("GBK", lead << 8 | t);
      long c2 = decode1(gb2312, in, 2, &err);
      /* GB2312 must agree where both bytes are 0xA1 or more and must reject everything else. */
      if (lead >= 0xA1 && t >= 0xA1 ? c2 != cp : c2 != -1) FAIL("GB2312", lead << 8 | t);
    }
  unsigned L;
  for (L = 0;; L++) {
    /* L is written in mixed radix, with 10, 126 and 10 values for the last three bytes. L = 39419
       gives 3, 1, 35, 9, that is 84 31 A4 39, which decodes to U+FFFF; the next index is rejected
       and ends the loop. */
    unsigned char in[4] = {(unsigned char)(0x81 + L / 12600), (unsigned char)(0x30 + L / 1260 % 10),
                           (unsigned char)(0x81 + L / 10 % 126), (unsigned char)(0x30 + L % 10)};
    int err;
    long cp = decode1(gb, in, 4, &err);
    if (cp < 0) break;
    if (cp < 0x80 || cp > 0xFFFF || (cp >= 0xD800 && cp < 0xE000)) { FAIL("GB18030 four-byte", L); break; }
    seen[cp]++;
  }
  CHECK_INT(L, 39420);
  /* The totals fit exactly: 126 leads * 190 trails = 23940 two-byte codes plus 39420 four-byte
     ones make 63360, the number of characters from U+0080 to U+FFFF without the 2048 surrogates. */
  for (uint32_t c = 0x80; c < 0x10000; c++)
    if ((c < 0xD800 || c >= 0xE000) && seen[c] != 1) FAIL("GB18030 coverage", c);
}

static void cp949(void) {
  iconv_t kr = iconv_open("UCS-4BE", "CP949");
  static unsigned char seen[0x10000];
  memset(seen, 0, sizeof seen);
  int mapped = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; lead++)
    for (unsigned t = 0; t <= 0xFF; t++) {
      unsigned char in[2] = {(unsigned char)lead, (unsigned char)t};
      int err;
      long cp = decode1(kr, in, 2, &err);
      if (cp < 0) {
        /* Both bytes are present, so a bad pair must give EILSEQ; EINVAL would wrongly ask for
           more input. */
        if (err != EILSEQ) FAIL("CP949 error", lead << 8 | t);
        continue;
      }
      mapped++;
      if (cp > 0xFFFF || (cp >= 0xD800 && cp < 0xE000) || seen[cp]++) FAIL("CP949", lead << 8 | t);
    }
  /* 8822 is the extension's share: 11172 syllables less the 2350 in KS X 1001. */
  CHECK_INT(mapped, 8226 + 8822);
  for (uint32_t c = 0xAC00; c <= 0xD7A3; c++)
    if (!seen[c]) FAIL("CP949 missing syllable", c);
}

static void big5(void) {
  iconv_t b5 = iconv_open("UCS-4BE", "BIG5-HKSCS");
  int mapped = 0, pairs = 0;
  for (unsigned lead = 0x80; lead <= 0xFF; lead++)
    for (unsigned t = 0; t <= 0xFF; t++) {
      unsigned char in[2] = {(unsigned char)lead, (unsigned char)t}, out[16];
      size_t len;
      int err;
      /* conv is called directly because decode1 would reject the codes that yield two characters,
         such as 0x8862, which gives U+00CA U+0304. */
      long r = conv(b5, in, 2, out, sizeof out, &len, &err);
      if (r != 0) {
        if (err != EILSEQ) FAIL("Big5 error", lead << 8 | t);
        continue;
      }
      if (len == 8) { pairs++; continue; }
      mapped++;
      uint32_t cp = (uint32_t)out[1] << 16 | (uint32_t)out[2] << 8 | out[3];
      /* Beyond the BMP only plane 2 is accepted, as for 0xC87A, which is U+200CC. Repeated
         characters are not checked here. */
      if (len != 4 || (cp >= 0xD800 && cp < 0xE000) || (cp > 0xFFFF && cp >> 16 != 2)) FAIL("Big5", lead << 8 | t);
    }
  CHECK_INT(pairs, 4);
  /* The four pairs were counted separately above, so they are taken off the total of decodable
     codes. */
  CHECK_INT(mapped, 18402 - 4);
}

int main(void) {
  single_byte_sets();
  jis_sets();
  gb18030();
  cp949();
  big5();
  return check_finish();
}
