// Domain-name compression and the message parser.
#include <arpa/nameser.h>
#include <errno.h>
#include <resolv.h>
#include <string.h>
#include "runtime/syscall.h"

extern "C" {
// Each entry is a mask and the shift that brings its field down to bit 0: (flags & 0x7800) >> 11
// gives the four-bit opcode.
constinit const struct _ns_flagdata _ns_flagdata[] = {
    {0x8000, 15}, {0x7800, 11}, {0x0400, 10}, {0x0200, 9}, {0x0100, 8}, {0x0080, 7}, {0x0040, 6}, {0x0020, 5},
    {0x0010, 4},  {0x000f, 0},  {0, 0},       {0, 0},      {0, 0},      {0, 0},      {0, 0},      {0, 0},
};
}

// Writes the name at src as dotted text and returns how many bytes it takes up at src, which is
// not the length of the text. Pointers may lead anywhere in base to end. Returns -1 for a damaged
// name or one that does not fit.
extern "C" int dn_expand(const unsigned char* base, const unsigned char* end, const unsigned char* src, char* dest,
                         int space) noexcept {
  if (src == end || space <= 0) return -1;
  const unsigned char* p = src;
  char* d = dest;
  char* dend = dest + (space > 254 ? 254 : space);
  long consumed = -1;
  long limit = end - base;
  // A label or a pointer takes at least two bytes, so a name needing more than limit / 2 rounds
  // must be going in circles. This ends pointer loops without recording visited places.
  for (long steps = 0; steps < limit; steps += 2) {
    if (p < base || p >= end) return -1;
    unsigned c = *p;
    if (c >= 64) {
      // A compression pointer.
      if (p + 1 >= end) return -1;
      // The low six bits and the next byte form the offset from the message start: 0xc0 0x0c is
      // 12.
      long off = (c & 0x3f) << 8 | p[1];
      if (off >= limit) return -1;
      // The name ends in place after its first pointer, so later jumps leave the count alone.
      if (consumed < 0) consumed = p + 2 - src;
      p = base + off;
      continue;
    }
    if (!c) {
      *d = 0;
      return static_cast<int>(consumed >= 0 ? consumed : p + 1 - src);
    }
    if (end - p <= static_cast<long>(c)) return -1;
    if (d != dest) {
      if (d >= dend - 1) return -1;
      *d++ = '.';
    }
    // Room for the label and the final NUL: a label of 3 needs 4 free bytes.
    if (dend - d <= static_cast<long>(c)) return -1;
    memcpy(d, p + 1, c);
    d += c;
    p += c + 1;
  }
  return -1;
}

// Measures a name without following pointers: a pointer ends it and adds two bytes.
extern "C" int dn_skipname(const unsigned char* s, const unsigned char* end) noexcept {
  const unsigned char* p = s;
  while (p < end) {
    if (!*p) return static_cast<int>(p + 1 - s);
    if (*p >= 0xc0) {
      if (p + 1 < end) return static_cast<int>(p + 2 - s);
      return -1;
    }
    if (end - p <= *p) return -1;
    p += *p + 1;
  }
  return -1;
}

namespace {

// The labels of an uncompressed name, split at the dots: their starts and
// lengths.  Returns the count or -1.
int split_labels(const char* s, size_t l, const char** starts, int* lens) {
  int n = 0;
  size_t i = 0;
  while (i < l) {
    size_t j = i;
    while (j < l && s[j] != '.') j++;
    // Refuses empty labels, as in "a..b" or a leading dot, and labels longer than 63 bytes.
    if (j == i || j - i > 63) return -1;
    starts[n] = s + i;
    lens[n] = static_cast<int>(j - i);
    n++;
    i = j + 1;
    if (j == l) break;
  }
  return n;
}

// Collects the message offsets of the labels of the name at `p`,
// following pointers.  Returns the count, or -1 when the name is unusable.
int name_label_offsets(const unsigned char* base, const unsigned char* p, int* offsets) {
  int n = 0;
  int hops = 0;
  for (;;) {
    unsigned c = *p;
    if (!c) return n;
    if (c >= 0xc0) {
      if (++hops > 128) return -1;
      p = base + ((c & 0x3f) << 8 | p[1]);
      continue;
    }
    if (c > 63 || n == 128) return -1;
    long off = p - base;
    if (off > 0x3fff) return -1;
    offsets[n++] = static_cast<int>(off);
    p += c + 1;
  }
}

}  // namespace

// dnptrs[0] is the start of the message; the entries after it are names already written, closed by
// a null pointer. With dnptrs null or dnptrs[0] null the name is written in full. Returns the
// bytes written or -1.
extern "C" int dn_comp(const char* src, unsigned char* dst, int space, unsigned char** dnptrs,
                       unsigned char** lastdnptr) noexcept {
  size_t l = strnlen(src, 255);
  if (l && src[l - 1] == '.') l--;
  if (!l) {
    if (space <= 0) return -1;
    dst[0] = 0;
    return 1;
  }
  if (l > 253 || space <= 0) return -1;
  // 128 entries are enough: 253 characters hold at most 127 one-letter labels with their dots.
  const char* starts[128];
  int lens[128];
  int n = split_labels(src, l, starts, lens);
  if (n < 0) return -1;

  // The longest suffix already present in the message.
  int matched = 0, match_offset = 0;
  if (dnptrs && dnptrs[0]) {
    const unsigned char* base = dnptrs[0];
    for (unsigned char** pp = dnptrs + 1; *pp && matched < n; pp++) {
      int offsets[128];
      int m = name_label_offsets(base, *pp, offsets);
      if (m <= 0) continue;
      int k = 0;
      while (k < n && k < m) {
        const unsigned char* lab = base + offsets[m - 1 - k];
        // An exact byte comparison, so names that differ in letter case share no suffix.
        if (*lab != lens[n - 1 - k] || memcmp(lab + 1, starts[n - 1 - k], static_cast<size_t>(*lab))) break;
        k++;
      }
      if (k > matched) {
        matched = k;
        match_offset = offsets[m - k];
      }
    }
  }

  int total = 0;
  for (int i = 0; i < n - matched; i++) total += lens[i] + 1;
  total += matched ? 2 : 1;
  // The size is settled before the first write, so a failure leaves dst untouched.
  if (total > space) return -1;
  unsigned char* d = dst;
  for (int i = 0; i < n - matched; i++) {
    *d++ = static_cast<unsigned char>(lens[i]);
    memcpy(d, starts[i], static_cast<size_t>(lens[i]));
    d += lens[i];
  }
  if (matched) {
    *d++ = static_cast<unsigned char>(0xc0 | match_offset >> 8);
    *d++ = static_cast<unsigned char>(match_offset);
  } else {
    *d++ = 0;
  }
  // A total of 2 is a lone pointer to a name the list already covers, so it is not recorded.
  if (total > 2 && dnptrs && lastdnptr) {
    unsigned char** pp = dnptrs + 1;
    while (*pp) pp++;
    if (pp < lastdnptr) {
      *pp++ = dst;
      *pp = nullptr;
    }
  }
  return total;
}

extern "C" unsigned ns_get16(const unsigned char* p) noexcept { return static_cast<unsigned>(p[0] << 8 | p[1]); }

extern "C" unsigned long ns_get32(const unsigned char* p) noexcept {
  // The bytes are widened before shifting, so a top byte of 0x80 or more cannot land in the sign
  // bit of an int.
  return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
         static_cast<unsigned long>(p[2]) << 8 | p[3];
}

extern "C" void ns_put16(unsigned v, unsigned char* p) noexcept {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}

extern "C" void ns_put32(unsigned long v, unsigned char* p) noexcept {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// Returns the total size of count records. A question has four fixed bytes after its name; records
// in other sections add a four-byte TTL, a two-byte length and that much data.
extern "C" int ns_skiprr(const unsigned char* ptr, const unsigned char* eom, ns_sect section, int count) noexcept {
  const unsigned char* p = ptr;
  while (count-- > 0) {
    int r = dn_skipname(p, eom);
    if (r < 0) goto bad;
    p += r;
    if (eom - p < 4) goto bad;
    p += 4;
    if (section != ns_s_qd) {
      if (eom - p < 6) goto bad;
      unsigned rdlen = ns_get16(p + 4);
      p += 6;
      if (eom - p < static_cast<long>(rdlen)) goto bad;
      p += rdlen;
    }
  }
  return static_cast<int>(p - ptr);
bad:
  tarn::set_errno(EMSGSIZE);
  return -1;
}

extern "C" int ns_initparse(const unsigned char* msg, int len, ns_msg* h) noexcept {
  if (len < 12) {
    tarn::set_errno(EMSGSIZE);
    return -1;
  }
  h->_msg = msg;
  h->_eom = msg + len;
  h->_id = static_cast<uint16_t>(ns_get16(msg));
  h->_flags = static_cast<uint16_t>(ns_get16(msg + 2));
  const unsigned char* p = msg + 12;
  // The four counts are at offsets 4, 6, 8 and 10. Walking all sections here checks their bounds
  // and gives ns_parserr the start of each one.
  for (int i = 0; i < ns_s_max; i++) {
    h->_counts[i] = static_cast<uint16_t>(ns_get16(msg + 4 + 2 * i));
    if (h->_counts[i]) {
      h->_sections[i] = p;
      int r = ns_skiprr(p, h->_eom, static_cast<ns_sect>(i), h->_counts[i]);
      if (r < 0) return -1;
      p += r;
    } else {
      h->_sections[i] = nullptr;
    }
  }
  // Bytes left over after the last section make the message invalid.
  if (p != h->_eom) {
    tarn::set_errno(EMSGSIZE);
    return -1;
  }
  // No section is selected yet, so the first ns_parserr call sets the cursor itself.
  h->_sect = ns_s_max;
  h->_rrnum = -1;
  h->_msg_ptr = nullptr;
  return 0;
}

extern "C" int ns_name_uncompress(const unsigned char* msg, const unsigned char* eom, const unsigned char* src,
                                  char* dst, size_t dstsiz) noexcept {
  int r = dn_expand(msg, eom, src, dst, dstsiz > 0x7fffffff ? 0x7fffffff : static_cast<int>(dstsiz));
  if (r < 0) tarn::set_errno(EMSGSIZE);
  return r;
}

// Keeps a cursor in h (section, record number, position), so reading records in order does not
// rescan the section. Going backwards restarts at its first record, and going forwards skips the
// records between. Since h is changed, one handle cannot be shared between threads without a lock.
extern "C" int ns_parserr(ns_msg* h, ns_sect section, int rrnum, ns_rr* rr) noexcept {
  if (static_cast<unsigned>(section) >= ns_s_max) {
    tarn::set_errno(ENODEV);
    return -1;
  }
  if (section != h->_sect) {
    h->_sect = section;
    h->_rrnum = 0;
    h->_msg_ptr = h->_sections[section];
  }
  // -1 asks for the record at the cursor, the one after the last record read.
  if (rrnum == -1) rrnum = h->_rrnum;
  if (rrnum < 0 || rrnum >= h->_counts[section]) {
    tarn::set_errno(ENODEV);
    return -1;
  }
  if (rrnum < h->_rrnum) {
    h->_rrnum = 0;
    h->_msg_ptr = h->_sections[section];
  }
  if (rrnum > h->_rrnum) {
    int r = ns_skiprr(h->_msg_ptr, h->_eom, section, rrnum - h->_rrnum);
    if (r < 0) return -1;
    h->_msg_ptr += r;
    h->_rrnum = rrnum;
  }
  int r = ns_name_uncompress(h->_msg, h->_eom, h->_msg_ptr, rr->name, NS_MAXDNAME);
  if (r < 0) return -1;
  h->_msg_ptr += r;
  if (h->_eom - h->_msg_ptr < 4) goto bad;
  rr->type = static_cast<uint16_t>(ns_get16(h->_msg_ptr));
  rr->rr_class = static_cast<uint16_t>(ns_get16(h->_msg_ptr + 2));
  h->_msg_ptr += 4;
  if (section == ns_s_qd) {
    rr->ttl = 0;
    rr->rdlength = 0;
    rr->rdata = nullptr;
  } else {
    if (h->_eom - h->_msg_ptr < 6) goto bad;
    rr->ttl = static_cast<uint32_t>(ns_get32(h->_msg_ptr));
    rr->rdlength = static_cast<uint16_t>(ns_get16(h->_msg_ptr + 4));
    h->_msg_ptr += 6;
    if (h->_eom - h->_msg_ptr < rr->rdlength) goto bad;
    // rdata points into the message itself, so the message buffer must outlive rr.
    rr->rdata = h->_msg_ptr;
    h->_msg_ptr += rr->rdlength;
  }
  h->_rrnum++;
  if (h->_rrnum > h->_counts[section]) {
    int s = section + 1;
    if (s <= ns_s_ar) {
      h->_sect = static_cast<ns_sect>(s);
      h->_rrnum = 0;
      h->_msg_ptr = h->_sections[s];
    } else {
      h->_sect = ns_s_max;
      h->_rrnum = -1;
      h->_msg_ptr = nullptr;
    }
  }
  return 0;
bad:
  tarn::set_errno(EMSGSIZE);
  return -1;
}
