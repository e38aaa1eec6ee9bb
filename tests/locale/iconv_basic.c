/* iconv: charset names, descriptors, a table of characters and their
 * encodings for every charset, the error rules (EILSEQ, EINVAL, E2BIG with
 * the positions left at the failing character), substitution counts, the
 * byte-order-mark kinds and the ISO-2022-JP shift states. */
#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <string.h>

#include "check.h"

struct result {
  long ret;     /* iconv's return value */
  int err;      /* errno when ret is -1 */
  size_t in;    /* input bytes consumed */
  size_t out;   /* output bytes written */
  unsigned char buf[64];
};

/* One iconv call on a fresh descriptor with `room` bytes of output; the
 * bytes after the room must stay untouched. */
static struct result run_cd(iconv_t cd, const void *in, size_t inlen, size_t room) {
  struct result r;
  memset(&r, 0, sizeof r);
  memset(r.buf, 0xEE, sizeof r.buf);
  char *ip = (char *)in, *op = (char *)r.buf;
  size_t il = inlen, ol = room;
  errno = 0;
  r.ret = (long)iconv(cd, &ip, &il, &op, &ol);
  r.err = r.ret == -1 ? errno : 0;
  r.in = inlen - il;
  r.out = room - ol;
  if (ip != (char *)in + r.in || op != (char *)r.buf + r.out) r.ret = -99;
  for (size_t i = room; i < sizeof r.buf; i++)
    if (r.buf[i] != 0xEE) r.ret = -98; /* wrote past the room */
  return r;
}

static struct result run(const char *to, const char *from, const void *in, size_t inlen, size_t room) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) {
    struct result r;
    memset(&r, 0, sizeof r);
    r.ret = -100;
    return r;
  }
  struct result r = run_cd(cd, in, inlen, room);
  iconv_close(cd);
  return r;
}

static int hexval(char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; }

static size_t unhex(const char *h, unsigned char *out) {
  size_t n = 0;
  for (; h[0] && h[1]; h += 2) out[n++] = (unsigned char)(hexval(h[0]) << 4 | hexval(h[1]));
  return n;
}

static void put_be32(unsigned char *p, uint32_t v) {
  p[0] = (unsigned char)(v >> 24), p[1] = (unsigned char)(v >> 16), p[2] = (unsigned char)(v >> 8), p[3] = (unsigned char)v;
}

/* charset, its bytes, the code points they stand for; `both` when the
 * charset can also be produced and the encoding is the canonical one. */
static const struct { const char *cs, *hex; uint32_t cp[2]; int both; } table[] = {
  {"UTF-8", "e282ac", {0x20AC}, 1},
  {"UTF-8", "f09f9880", {0x1F600}, 1},
  {"WCHAR_T", "00f60100", {0x1F600}, 1},
  {"UCS-2BE", "20ac", {0x20AC}, 1},
  {"UCS-2LE", "ac20", {0x20AC}, 1},
  {"UTF-16BE", "d83dde00", {0x1F600}, 1},
  {"UTF-16LE", "3dd800de", {0x1F600}, 1},
  {"UCS-4BE", "0001f600", {0x1F600}, 1},
  {"UTF-32LE", "00f60100", {0x1F600}, 1},
  {"UTF-16", "d83dde00", {0x1F600}, 1},
  {"UTF-32", "0001f600", {0x1F600}, 1},
  {"UCS-2", "20ac", {0x20AC}, 1},
  {"US-ASCII", "41", {0x41}, 1},
  {"EUC-JP", "a4a2", {0x3042}, 1},
  {"EUC-JP", "8eb1", {0xFF71}, 1},
  {"EUC-JP", "f4a6", {0x7199}, 1},
  {"Shift_JIS", "82a0", {0x3042}, 1},
  {"Shift_JIS", "b1", {0xFF71}, 1},
  {"Shift_JIS", "889f", {0x4E9C}, 1},
  {"SJIS", "eaa4", {0x7199}, 1},
  {"Shift_JIS", "5c7e", {0x5C, 0x7E}, 1},
  {"ISO-2022-JP", "1b244224221b2842", {0x3042}, 1},
  {"ISO-2022-JP", "1b244230211b2842", {0x4E9C}, 1},
  {"ISO-2022-JP", "1b284a5c1b2842", {0xA5}, 1},
  {"ISO-2022-JP", "1b2849311b2842", {0xFF71}, 1},
  {"ISO-2022-JP", "1b244024221b284241", {0x3042, 0x41}, 0},
  {"GB18030", "b0a1", {0x554A}, 0},
  {"GB18030", "8140", {0x4E02}, 0},
  {"GB18030", "a2e3", {0x20AC}, 0},
  {"GB18030", "a3a0", {0xE5E5}, 0},
  {"GB18030", "81308130", {0x80}, 0},
  {"GB18030", "81308436", {0xA5}, 0},
  {"GB18030", "8139ee39", {0x3400}, 0},
  {"GB18030", "8336c738", {0xD7FF}, 0},
  {"GB18030", "8336c739", {0xE76C}, 0}, /* the first index past the surrogates */
  {"GB18030", "8431a437", {0xFFFD}, 0},
  {"GB18030", "8431a439", {0xFFFF}, 0},
  {"GB18030", "90308130", {0x10000}, 0},
  {"GB18030", "e3329a35", {0x10FFFF}, 0},
  {"GBK", "b0a1", {0x554A}, 0},
  {"GBK", "8140", {0x4E02}, 0},
  {"GB2312", "b0a1", {0x554A}, 0},
  {"BIG5", "a440", {0x4E00}, 0},
  {"Big5-HKSCS", "8862", {0xCA, 0x304}, 0},
  {"BIG5", "c87a", {0x200CC}, 0},
  {"CP950", "8740", {0x43F0}, 0},
  {"BIG5", "fa40", {0x20547}, 0},
  {"BIG5", "c6a1", {0x2460}, 0},
  {"EUC-KR", "b0a1", {0xAC00}, 0},
  {"EUC-KR", "a1a1", {0x3000}, 0},
  {"CP949", "8141", {0xAC02}, 0},
  {"CP949", "a141", {0xC8A5}, 0},
  {"CP949", "c652", {0xD7A3}, 0},
  {"ISO-8859-1", "e9", {0xE9}, 1},
  {"ISO-8859-2", "ff", {0x2D9}, 1},
  {"ISO-8859-5", "a4", {0x404}, 1},
  {"ISO-8859-7", "a4", {0x20AC}, 1},
  {"ISO-8859-9", "ff", {0xFF}, 1},
  {"ISO-8859-11", "a4", {0xE04}, 1},
  {"TIS-620", "e9", {0xE49}, 1},
  {"ISO-8859-15", "a4", {0x20AC}, 1},
  {"LATIN9", "e9", {0xE9}, 1},
  {"ISO-8859-16", "a4", {0x20AC}, 1},
  {"CP1251", "ff", {0x44F}, 1},
  {"WINDOWS-1252", "80", {0x20AC}, 1},
  {"KOI8-R", "a4", {0x2553}, 1},
  {"CP437", "a4", {0xF1}, 1},
  {"CP866", "e9", {0x449}, 1},
  {"IBM1047", "c15c", {0x41, 0x2A}, 1},
};

static void check_table(void) {
  for (unsigned i = 0; i < sizeof table / sizeof table[0]; i++) {
    unsigned char bytes[32], ucs[8];
    size_t n = unhex(table[i].hex, bytes), nu = table[i].cp[1] ? 8 : 4;
    put_be32(ucs, table[i].cp[0]);
    put_be32(ucs + 4, table[i].cp[1]);
    struct result r = run("UCS-4BE", table[i].cs, bytes, n, sizeof r.buf);
    int ok = r.ret == 0 && r.in == n && r.out == nu && !memcmp(r.buf, ucs, nu);
    if (table[i].both) {
      struct result e = run(table[i].cs, "UCS-4BE", ucs, nu, sizeof e.buf);
      ok = ok && e.ret == 0 && e.out == n && !memcmp(e.buf, bytes, n);
    }
    if (!ok) {
      check_failures++;
      CHECK_NOTE("table row "); CHECK_NOTE(table[i].cs); CHECK_NOTE(" "); CHECK_NOTE(table[i].hex);
      CHECK_NOTE(": ret "); CHECK_NOTE_NUM(r.ret); CHECK_NOTE(" errno "); CHECK_NOTE_NUM(r.err);
      CHECK_NOTE(" out "); CHECK_NOTE_NUM(r.out); CHECK_NOTE(" first "); check_puthex(r.out >= 4 ? (unsigned)r.buf[2] << 8 | r.buf[3] : 0);
      CHECK_NOTE("\n");
    }
  }
}

/* Inputs that fail, with the error and how many bytes are consumed first. */
static const struct { const char *cs, *hex; int err; size_t used; } failing[] = {
  {"UTF-8", "6162ff6364", EILSEQ, 2},
  {"UTF-8", "6162e282", EINVAL, 2},
  {"UTF-8", "61c080", EILSEQ, 1},          /* C0 is no lead byte */
  {"UTF-8", "eda080", EILSEQ, 0},          /* surrogate */
  {"UTF-8", "f4908080", EILSEQ, 0},        /* above U+10FFFF */
  {"UTF-8", "e28241", EILSEQ, 0},
  {"US-ASCII", "4180", EILSEQ, 1},
  {"UCS-4BE", "0000d800", EILSEQ, 0},
  {"UCS-4LE", "00001100", EILSEQ, 0},      /* 0x110000 */
  {"UCS-4BE", "000000", EINVAL, 0},
  {"WCHAR_T", "00d80000", EILSEQ, 0},
  {"UTF-16BE", "dc00", EILSEQ, 0},         /* low surrogate first */
  {"UTF-16BE", "d83d", EINVAL, 0},         /* high surrogate, then the end */
  {"UTF-16BE", "d83d0041", EILSEQ, 0},
  {"UTF-16LE", "41", EINVAL, 0},
  {"UCS-2LE", "3dd8", EILSEQ, 0},
  {"EUC-JP", "a4", EINVAL, 0},
  {"EUC-JP", "8fa1a1", EILSEQ, 0},         /* three-byte form */
  {"EUC-JP", "a9a1", EILSEQ, 0},           /* unmapped cell */
  {"EUC-JP", "8e41", EILSEQ, 0},
  {"Shift_JIS", "eb40", EILSEQ, 0},        /* rows beyond the table */
  {"Shift_JIS", "effc", EILSEQ, 0},
  {"Shift_JIS", "a0", EILSEQ, 0},
  {"Shift_JIS", "8120", EILSEQ, 0},
  {"Shift_JIS", "41889f88", EINVAL, 3},
  {"ISO-2022-JP", "1b285a", EILSEQ, 0},    /* unknown escape */
  {"ISO-2022-JP", "1b28", EINVAL, 0},
  {"ISO-2022-JP", "1b284960", EILSEQ, 3},  /* katakana state, 0x60 */
  {"ISO-2022-JP", "1b244224", EINVAL, 3},
  {"ISO-2022-JP", "1b24427521", EILSEQ, 3},
  {"ISO-2022-JP", "e9", EILSEQ, 0},
  {"GB18030", "80", EILSEQ, 0},
  {"GB18030", "8130", EINVAL, 0},
  {"GB18030", "81308a", EINVAL, 0},
  {"GB18030", "8130ff30", EILSEQ, 0},      /* third byte 0xFF */
  {"GB18030", "8431a530", EILSEQ, 0},      /* past the BMP range */
  {"GB18030", "85308130", EILSEQ, 0},
  {"GB18030", "e3329a36", EILSEQ, 0},      /* past U+10FFFF */
  {"GB18030", "817f", EILSEQ, 0},
  {"GBK", "81308130", EILSEQ, 0},
  {"GB2312", "8140", EILSEQ, 0},
  {"GB2312", "b040", EILSEQ, 0},
  {"BIG5", "a4", EINVAL, 0},
  {"BIG5", "a480", EILSEQ, 0},
  {"BIG5", "8140", EILSEQ, 0},
  {"BIG5", "a3e1", EILSEQ, 0},             /* unmapped cell */
  {"EUC-KR", "b0", EINVAL, 0},
  {"EUC-KR", "c653", EILSEQ, 0},           /* past the last extension syllable */
  {"EUC-KR", "c741", EILSEQ, 0},           /* no extension on leads 0xC7 and up */
  {"EUC-KR", "dd52", EILSEQ, 0},
  {"EUC-KR", "8130", EILSEQ, 0},
  {"EUC-KR", "c9a1", EILSEQ, 0},           /* user-defined row */
  {"ISO-8859-7", "41ff", EILSEQ, 1},
  {"CP1252", "81", EILSEQ, 0},
  {"UTF-16", "ff", EINVAL, 0},
  {"UCS-4", "fffe00", EINVAL, 0},
};

static void check_failing(void) {
  for (unsigned i = 0; i < sizeof failing / sizeof failing[0]; i++) {
    unsigned char bytes[32];
    size_t n = unhex(failing[i].hex, bytes);
    struct result r = run("UTF-8", failing[i].cs, bytes, n, sizeof r.buf);
    if (r.ret != -1 || r.err != failing[i].err || r.in != failing[i].used) {
      check_failures++;
      CHECK_NOTE("failing row "); CHECK_NOTE(failing[i].cs); CHECK_NOTE(" "); CHECK_NOTE(failing[i].hex);
      CHECK_NOTE(": ret "); CHECK_NOTE_NUM(r.ret); CHECK_NOTE(" errno "); CHECK_NOTE_NUM(r.err);
      CHECK_NOTE(" consumed "); CHECK_NOTE_NUM(r.in); CHECK_NOTE("\n");
    }
  }
}

static void check_names(void) {
  static const char *const utf8_names[] = {"UTF-8", "utf_8", "Utf8", "utf8", "U.T.F-8", "", "char"};
  iconv_t ref = iconv_open("UTF-8", "UTF-8");
  CHECK(ref != (iconv_t)-1);
  for (unsigned i = 0; i < sizeof utf8_names / sizeof utf8_names[0]; i++) {
    iconv_t cd = iconv_open(utf8_names[i], "UTF-8");
    CHECK_MSG(cd == ref, utf8_names[i]);
  }
  CHECK(iconv_open("ISO-8859-15", "UTF-8") == iconv_open("iso885915", "utf8"));
  CHECK(iconv_open("LATIN-9", "UTF-8") == iconv_open("iso885915", "utf8"));
  /* The whole name must match: these are not Latin-1. */
  static const char *const not_latin1[] = {"ISO-8859-11", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"};
  iconv_t latin1 = iconv_open("UTF-8", "ISO-8859-1");
  for (unsigned i = 0; i < 5; i++) CHECK_MSG(iconv_open("UTF-8", not_latin1[i]) != latin1, not_latin1[i]);
  struct result r = run("UCS-4BE", "ISO-8859-13", "\xA1", 1, 4);
  CHECK(r.ret == 0 && r.buf[2] == 0x20 && r.buf[3] == 0x1D); /* U+201D, not U+00A1 */
  static const char *const unknown[] = {"UTF-8X", "UTF", "ISO-8859", "ISO-8859-17", "latin", "x", "-", "EBCDIC"};
  for (unsigned i = 0; i < sizeof unknown / sizeof unknown[0]; i++) {
    errno = 0;
    CHECK_MSG(iconv_open("UTF-8", unknown[i]) == (iconv_t)-1 && errno == EINVAL, unknown[i]);
    errno = 0;
    CHECK_MSG(iconv_open(unknown[i], "UTF-8") == (iconv_t)-1 && errno == EINVAL, unknown[i]);
  }
  /* Encodings that can be read but not produced. */
  static const char *const read_only[] = {"GB2312", "GBK", "GB18030", "BIG5", "BIG5HKSCS", "EUC-KR", "CP949"};
  for (unsigned i = 0; i < sizeof read_only / sizeof read_only[0]; i++) {
    errno = 0;
    CHECK_MSG(iconv_open(read_only[i], "UTF-8") == (iconv_t)-1 && errno == EINVAL, read_only[i]);
    iconv_t cd = iconv_open("UTF-8", read_only[i]);
    CHECK_MSG(cd != (iconv_t)-1, read_only[i]);
    CHECK_INT(iconv_close(cd), 0);
  }
  /* Stateless sources give integer descriptors, stateful ones records;
   * both work with iconv and iconv_close. */
  static const struct { const char *name, *in; size_t len; } stateful[] = {
    {"UTF-16", "\0A", 2}, {"UCS-2", "\0A", 2}, {"UTF-32", "\0\0\0A", 4}, {"UCS-4", "\0\0\0A", 4},
    {"ISO-2022-JP", "A", 1},
  };
  for (unsigned i = 0; i < 5; i++) {
    iconv_t cd = iconv_open("UTF-8", stateful[i].name);
    CHECK_MSG(cd != (iconv_t)-1 && ((uintptr_t)cd & 1) == 0, stateful[i].name);
    struct result x = run_cd(cd, stateful[i].in, stateful[i].len, 8);
    CHECK_MSG(x.ret == 0 && x.out == 1 && x.buf[0] == 'A', stateful[i].name);
    CHECK_INT(iconv_close(cd), 0);
  }
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  CHECK(((uintptr_t)cd & 1) == 1);
  CHECK_INT(iconv_close(cd), 0);
}

static void check_errors(void) {
  /* E2BIG: the output is filled as far as whole characters go and the
   * input stops at the first character not converted. */
  struct result r = run("UTF-8", "UTF-8", "abcd", 4, 3);
  CHECK(r.ret == -1 && r.err == E2BIG && r.in == 3 && r.out == 3);
  r = run("UTF-8", "ISO-8859-1", "a\xE9", 2, 2);
  CHECK(r.ret == -1 && r.err == E2BIG && r.in == 1 && r.out == 1);
  r = run("UTF-16LE", "UTF-8", "\xE2\x82\xAC" "a", 4, 3);
  CHECK(r.ret == -1 && r.err == E2BIG && r.in == 3 && r.out == 2);
  r = run("UTF-16BE", "UTF-8", "\xF0\x9F\x98\x80", 4, 3);
  CHECK(r.ret == -1 && r.err == E2BIG && r.in == 0 && r.out == 0);
  r = run("ISO-2022-JP", "UTF-8", "\xE3\x81\x82", 3, 7);
  CHECK(r.ret == -1 && r.err == E2BIG && r.in == 0 && r.out == 0);
  r = run("UTF-8", "BIG5", "\x88\x62", 2, 3);
  CHECK(r.ret == -1 && r.err == E2BIG && r.in == 0 && r.out == 0); /* both characters or neither */
  r = run("UTF-8", "BIG5", "\x88\x62", 2, 4);
  CHECK(r.ret == 0 && r.out == 4 && !memcmp(r.buf, "\xC3\x8A\xCC\x84", 4));
  r = run("ISO-8859-1", "BIG5", "\x88\x62", 2, 4);
  CHECK(r.ret == 1 && r.out == 2 && !memcmp(r.buf, "\xCA*", 2)); /* substitution inside the pair */
  /* Substitutions are counted. */
  r = run("ISO-8859-1", "UTF-8", "\xE2\x82\xAC" "a\xE2\x82\xAC", 7, 8);
  CHECK(r.ret == 2 && r.out == 3 && !memcmp(r.buf, "*a*", 3));
  r = run("US-ASCII", "UTF-8", "\xC3\xA9", 2, 8);
  CHECK(r.ret == 1 && r.out == 1 && r.buf[0] == '*');
  r = run("Shift_JIS", "UTF-8", "\xC2\xA5\xE2\x80\xBE", 5, 8);
  CHECK(r.ret == 2 && r.out == 2 && !memcmp(r.buf, "\x5C\x7E", 2));
  r = run("EUC-JP", "UTF-8", "\xC2\xA5", 2, 8);
  CHECK(r.ret == 1 && r.out == 1 && r.buf[0] == '*');
  r = run("UCS-2BE", "UTF-8", "\xF0\x9F\x98\x80", 4, 8);
  CHECK(r.ret == 1 && r.out == 2 && r.buf[0] == 0xFF && r.buf[1] == 0xFD);
  r = run("IBM1047", "UTF-8", "\xE2\x82\xAC", 3, 8);
  CHECK(r.ret == 1 && r.out == 1 && r.buf[0] == 0x5C); /* '*' in EBCDIC */
  r = run("ISO-2022-JP", "UTF-8", "\xF0\x9F\x98\x80", 4, 8);
  CHECK(r.ret == 1 && r.out == 1 && r.buf[0] == '*');
  /* Empty and null input. */
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  char *ip = NULL, *op;
  size_t il = 5, ol = 5;
  unsigned char out[8];
  op = (char *)out;
  CHECK_INT((long)iconv(cd, NULL, NULL, NULL, NULL), 0);
  CHECK_INT((long)iconv(cd, &ip, &il, &op, &ol), 0);
  CHECK(il == 5 && ol == 5 && op == (char *)out);
  ip = (char *)"abc";
  il = 0;
  CHECK_INT((long)iconv(cd, &ip, &il, &op, &ol), 0);
  iconv_close(cd);
  /* Nothing past the given length is read: a high surrogate whose low
   * half lies just beyond the input. */
  r = run("UTF-8", "UTF-16BE", "\xD8\x3D\xDE\x00", 2, 8);
  CHECK(r.ret == -1 && r.err == EINVAL && r.in == 0);
  r = run("UTF-8", "GB18030", "\x81\x30\x81\x30", 3, 8);
  CHECK(r.ret == -1 && r.err == EINVAL && r.in == 0);
}

static void check_byte_order_marks(void) {
  struct result r = run("UTF-8", "UTF-16", "\xFF\xFE" "A\0", 4, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'A');
  r = run("UCS-4BE", "UTF-16", "A\0", 2, 8);
  CHECK(r.ret == 0 && r.out == 4 && r.buf[2] == 0x41 && r.buf[3] == 0x00); /* no mark: big-endian */
  r = run("UTF-8", "UTF-16", "\xFE\xFF\0A", 4, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'A');
  r = run("UTF-8", "UCS-2", "\xFF\xFE" "A\0", 4, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'A');
  r = run("UTF-8", "UTF-32", "\xFF\xFE\0\0" "A\0\0\0", 8, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'A');
  r = run("UTF-8", "UCS-4", "\0\0\xFE\xFF\0\0\0A", 8, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'A');
  r = run("UTF-8", "UCS-4", "\0\0\0A", 4, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'A');
  /* Targets with a mark kind are big-endian and get no mark. */
  r = run("UTF-16", "UTF-8", "A", 1, 8);
  CHECK(r.ret == 0 && r.out == 2 && r.buf[0] == 0 && r.buf[1] == 'A');
  r = run("UTF-32", "UTF-8", "A", 1, 8);
  CHECK(r.ret == 0 && r.out == 4 && r.buf[3] == 'A');
  /* The detected order is kept across calls, and a null input resets it. */
  iconv_t cd = iconv_open("UTF-8", "UTF-16");
  r = run_cd(cd, "\xFF\xFE" "A\0", 4, 8);
  CHECK(r.ret == 0 && r.buf[0] == 'A');
  r = run_cd(cd, "B\0", 2, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'B');
  CHECK_INT((long)iconv(cd, NULL, NULL, NULL, NULL), 0);
  r = run_cd(cd, "\0B", 2, 8);
  CHECK(r.ret == 0 && r.out == 1 && r.buf[0] == 'B');
  iconv_close(cd);
}

static void check_iso2022jp(void) {
  iconv_t cd = iconv_open("UCS-4BE", "ISO-2022-JP");
  /* An escape that ends the input changes the state for the next call. */
  struct result r = run_cd(cd, "\x1B$B", 3, 16);
  CHECK(r.ret == 0 && r.in == 3 && r.out == 0);
  r = run_cd(cd, "\x24\x22\n", 3, 16);
  CHECK(r.ret == 0 && r.out == 8 && r.buf[2] == 0x30 && r.buf[3] == 0x42 && r.buf[7] == '\n');
  /* Reset with a null input: back to ASCII. */
  char buf[16], *op = buf;
  size_t ol = sizeof buf;
  CHECK_INT((long)iconv(cd, NULL, NULL, &op, &ol), 0);
  CHECK(ol == sizeof buf);
  r = run_cd(cd, "\x24\x22", 2, 16);
  CHECK(r.ret == 0 && r.out == 8 && r.buf[3] == 0x24 && r.buf[7] == 0x22);
  /* JIS-Roman and katakana. */
  r = run_cd(cd, "\x1B(J\x5C\x7E" "a\x1B(I\x31\x1B(B\x5C", 14, 32);
  CHECK(r.ret == 0 && r.out == 20);
  CHECK(r.buf[3] == 0xA5 && r.buf[6] == 0x20 && r.buf[7] == 0x3E && r.buf[11] == 'a');
  CHECK(r.buf[14] == 0xFF && r.buf[15] == 0x71 && r.buf[19] == 0x5C);
  iconv_close(cd);
  /* Output never stays shifted. */
  r = run("ISO-2022-JP", "UTF-8", "a\xE3\x81\x82" "b", 5, 16);
  CHECK(r.ret == 0 && r.out == 10 && !memcmp(r.buf, "a\x1B$B\x24\x22\x1B(Bb", 10));
}

int main(void) {
  check_names();
  check_table();
  check_failing();
  check_errors();
  check_byte_order_marks();
  check_iso2022jp();
  return check_finish();
}
