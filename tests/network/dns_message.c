/* DNS message building and parsing on fixed buffers: query layout, name
 * compression and expansion, and the bounds the parsers keep on broken
 * messages (pointer loops, names past the end, short records). */
#include <arpa/nameser.h>
#include <errno.h>
#include <resolv.h>
#include <string.h>
#include "../check.h"

/* Builds queries and compressed names in local buffers, checks them byte by byte, then feeds names
   and a fixed reply to the parsers. The compression steps depend on each other: each dn_comp call
   writes right after the previous name and may point back to names recorded in ptrs. The lengths
   l1 to l4 therefore locate every later name as well as the end of the message. */
int main(void) {
  unsigned char q[300], q2[300];

  /* Query layout. */
  int n = res_mkquery(0, "www.example.com", C_IN, T_AAAA, NULL, 0, NULL, q, sizeof q);
  /* 12 bytes of header, 17 of name (4 + 8 + 4 + 1) and 4 of type and class make 33. */
  CHECK_INT(n, 17 + 15 + 1);
  CHECK_HEX(q[2], 0x01);
  CHECK_HEX(q[3], 0x20);
  CHECK(!memcmp(q + 4, "\0\1\0\0\0\0\0\0", 8));
  CHECK(!memcmp(q + 12, "\3www\7example\3com\0\0\x1c\0\1", 21));
  /* A trailing dot must not change the query. The comparison starts at byte 2 because the first
     two hold the id, which may differ between calls. */
  int m = res_mkquery(0, "www.example.com.", C_IN, T_AAAA, NULL, 0, NULL, q2, sizeof q2);
  CHECK_INT(m, n);
  CHECK(!memcmp(q + 2, q2 + 2, (size_t)n - 2));
  CHECK_INT(res_mkquery(0, ".", C_IN, T_NS, NULL, 0, NULL, q, sizeof q), 17);
  CHECK(!memcmp(q + 12, "\0\0\2\0\1", 5));
  static const char *bad[] = {"a..b", ".a", "a..", "",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com"};
  for (unsigned i = 0; i < sizeof bad / sizeof *bad; i++) {
    if (!*bad[i]) continue;
    CHECK_MSG(res_mkquery(0, bad[i], C_IN, T_A, NULL, 0, NULL, q, sizeof q) == -1, bad[i]);
  }
  /* "a.b" takes 12 + 5 + 4 = 21 bytes, so 20 is one too few and 21 fits exactly. */
  CHECK_INT(res_mkquery(0, "a.b", C_IN, T_A, NULL, 0, NULL, q, 20), -1);
  CHECK_INT(res_mkquery(0, "a.b", C_IN, T_A, NULL, 0, NULL, q, 21), 21);
  CHECK_INT(res_mkquery(0, "a.b", C_IN, 256, NULL, 0, NULL, q, sizeof q), -1);
  /* The opcode field has four bits, so 15 is the largest that fits. */
  CHECK_INT(res_mkquery(16, "a.b", C_IN, T_A, NULL, 0, NULL, q, sizeof q), -1);

  /* Compression: the second name reuses the first one's suffix. */
  unsigned char msg[512];
  memset(msg, 0, sizeof msg);
  /* The first entry is the message start, from which pointer offsets are counted; a NULL ends the
     list, and dn_comp adds the names it writes. last bounds the array. */
  unsigned char *ptrs[8] = {msg, NULL};
  unsigned char **last = ptrs + 8;
  int l1 = dn_comp("mail.example.com", msg + 12, 200, ptrs, last);
  CHECK_INT(l1, 18);
  int l2 = dn_comp("www.example.com.", msg + 12 + l1, 200, ptrs, last);
  CHECK_INT(l2, 6);
  /* 0xc011 points to offset 17: the name starts at 12 and "\4mail" takes 5 bytes, so example.com
     begins there. */
  CHECK(!memcmp(msg + 12 + l1, "\3www\xc0\x11", 6));
  int l3 = dn_comp("MAIL.example.com", msg + 12 + l1 + l2, 200, ptrs, last);
  CHECK_INT(l3, 7);  /* case matters: only example.com is shared */
  /* The whole name already stands at offset 12, so a bare 2-byte pointer is enough. */
  int l4 = dn_comp("mail.example.com", msg + 12 + l1 + l2 + l3, 200, ptrs, last);
  CHECK_INT(l4, 2);
  /* The label "x" takes 2 bytes and the pointer 2 more, one more than the 3 allowed. */
  CHECK_INT(dn_comp("x.example.com", msg + 100, 3, ptrs, last), -1);
  CHECK_INT(dn_comp("", msg + 100, 1, NULL, NULL), 1);
  CHECK_INT(dn_comp("a..b", msg + 100, 100, NULL, NULL), -1);

  char name[256];
  const unsigned char *eom = msg + 12 + l1 + l2 + l3 + l4;
  /* The result is the number of bytes used at this position, 6, not the length of the expanded
     text. */
  CHECK_INT(dn_expand(msg, eom, msg + 12 + l1, name, sizeof name), 6);
  CHECK_STR(name, "www.example.com");
  CHECK_INT(dn_expand(msg, eom, msg + 12 + l1 + l2 + l3 + l4 - 2, name, sizeof name), 2);
  CHECK_STR(name, "mail.example.com");
  CHECK_INT(dn_expand(msg, eom, msg + 12 + l1, name, 10), -1);
  /* The text has 16 characters and a terminating zero, so 17 bytes suffice and 16 do not. */
  CHECK_INT(dn_expand(msg, eom, msg + 12, name, 17), 18);
  CHECK_INT(dn_expand(msg, eom, msg + 12, name, 16), -1);
  CHECK_INT(dn_skipname(msg + 12, eom), 18);
  CHECK_INT(dn_skipname(msg + 12 + l1, eom), 6);
  CHECK_INT(dn_skipname(msg + 12, msg + 20), -1);

  /* Broken names. */
  static const struct { unsigned char bytes[8]; int len; } broken[] = {
    {{0xc0, 0x00}, 2},               /* a pointer to itself */
    {{0x01, 'a', 0xc0, 0x00}, 4},    /* a loop through a label */
    {{0xc0}, 1},                     /* a pointer without its second byte */
    {{0xc0, 0x40}, 2},               /* a pointer past the end */
    {{0x05, 'a', 'b'}, 3},           /* a label running past the end */
    {{0x01, 'a'}, 2},                /* no terminating zero */
  };
  /* Each entry is its own message, so pointer offsets count from its first byte and 0xc000 leads
     back to the start. */
  for (unsigned i = 0; i < sizeof broken / sizeof *broken; i++) {
    CHECK_MSG(dn_expand(broken[i].bytes, broken[i].bytes + broken[i].len, broken[i].bytes, name, sizeof name) == -1,
              "broken name");
  }
  CHECK_INT(dn_skipname(broken[4].bytes, broken[4].bytes + 3), -1);
  CHECK_INT(dn_expand(msg, msg + 12, msg + 12, name, sizeof name), -1);

  /* A whole message: header, question, one answer. */
  static const unsigned char reply[] = {
    0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0,
    1, 'a', 4, 't', 'e', 's', 't', 0, 0, 1, 0, 1,
    0xc0, 12, 0, 1, 0, 1, 0, 0, 0x0e, 0x10, 0, 4, 192, 0, 2, 1,
  };
  ns_msg h;
  ns_rr rr;
  CHECK_INT(ns_initparse(reply, sizeof reply, &h), 0);
  CHECK_INT(ns_msg_id(h), 0x1234);
  CHECK_INT(ns_msg_getflag(h, ns_f_rd), 1);
  CHECK_INT(ns_msg_getflag(h, ns_f_ra), 1);
  CHECK_INT(ns_parserr(&h, ns_s_an, 0, &rr), 0);
  CHECK_STR(rr.name, "a.test");
  CHECK_INT(rr.ttl, 3600);
  CHECK_INT(rr.rdlength, 4);
  /* rdata points into the message rather than to a copy, so the buffer must outlive the record. */
  CHECK(rr.rdata == reply + sizeof reply - 4);
  CHECK_INT(ns_parserr(&h, ns_s_qd, 0, &rr), 0);
  CHECK_INT(rr.type, T_A);
  CHECK(rr.rdata == NULL);
  errno = 0;
  CHECK_INT(ns_parserr(&h, 4, 0, &rr), -1);
  CHECK_INT(errno, ENODEV);
  CHECK_INT(ns_skiprr(reply + 12, reply + sizeof reply, ns_s_qd, 1), 12);
  /* The header promises one question and one answer, so all lengths from 0 to 39 are too short,
     even where a record boundary is hit. */
  for (unsigned cut = 0; cut < sizeof reply; cut++) {
    errno = 0;
    CHECK_INT(ns_initparse(reply, (int)cut, &h), -1);
    CHECK_INT(errno, EMSGSIZE);
  }
  unsigned char longer[sizeof reply + 1];
  memcpy(longer, reply, sizeof reply);
  longer[sizeof reply] = 0;
  /* The records must also end exactly at the end of the message; one spare byte is refused. */
  CHECK_INT(ns_initparse(longer, sizeof longer, &h), -1);

  unsigned char b4[4];
  ns_put32(0x01020304, b4);
  CHECK_HEX(ns_get32(b4), 0x01020304);
  ns_put16(0xbeef, b4);
  CHECK_HEX(ns_get16(b4), 0xbeef);
  CHECK_INT(res_init(), 0);
  return check_finish();
}
