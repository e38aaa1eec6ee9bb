/*
 * Describes DNS messages for C programs: size limits, numeric codes, a parsed-message handle with
 * its record type, and macros that move big-endian integers. A caller fills an ns_msg with
 * ns_initparse, then asks ns_parserr for one record at a time by section and index, and reads both
 * through the accessor macros. The handle and the records hold pointers to message bytes rather
 * than the bytes themselves, so the buffer must outlive them. The older unprefixed names are plain
 * aliases of the ns_ ones.
 */
#ifndef _ARPA_NAMESER_H
#define _ARPA_NAMESER_H

#include <features.h>
#include <bits/stdint.h>

#define NS_PACKETSZ 512
/* Room for a name as text, which can be far longer than the 255 bytes of its wire form because one
   byte may be written as a four-character escape such as \000. */
#define NS_MAXDNAME 1025
#define NS_MAXMSG   65535
#define NS_MAXCDNAME 255
#define NS_MAXLABEL 63
#define NS_HFIXEDSZ 12
#define NS_QFIXEDSZ 4
#define NS_RRFIXEDSZ 10
#define NS_INT32SZ 4
#define NS_INT16SZ 2
#define NS_INT8SZ 1
#define NS_INADDRSZ 4
#define NS_IN6ADDRSZ 16
/* The two top bits of a length byte mark a compression pointer. A label length of at most 63 fits
   in the low six bits, so the two cannot be confused. */
#define NS_CMPRSFLGS 0xc0
#define NS_DEFAULTPORT 53

/* Values repeat because an update message reuses the four sections under other names: zone,
   prerequisite and update share the slots of question, answer and authority. ns_s_max sizes the
   arrays in ns_msg. */
typedef enum __ns_sect { ns_s_qd = 0, ns_s_zn = 0, ns_s_an = 1, ns_s_pr = 1, ns_s_ns = 2, ns_s_ud = 2,
                         ns_s_ar = 3, ns_s_max = 4 } ns_sect;

typedef struct __ns_msg {
  /* _eom is one past the last byte, as ns_msg_size gets the length by subtraction. */
  const unsigned char *_msg, *_eom;
  uint16_t _id, _flags, _counts[ns_s_max];
  const unsigned char *_sections[ns_s_max];
  ns_sect _sect;
  int _rrnum;
  const unsigned char *_msg_ptr;
} ns_msg;

/* The mask selects bits in place and the shift then brings them down: mask 0x7800 with shift 11
   turns flags 0x2800 into 5, ns_o_update. ns_msg_getflag indexes the table by ns_flag, so both
   must keep the same order. */
struct _ns_flagdata { int mask, shift; };
__TARN_BEGIN_DECLS
extern const struct _ns_flagdata _ns_flagdata[];
__TARN_END_DECLS

#define ns_msg_id(handle) ((handle)._id + 0)
#define ns_msg_base(handle) ((handle)._msg + 0)
#define ns_msg_end(handle) ((handle)._eom + 0)
#define ns_msg_size(handle) ((handle)._eom - (handle)._msg)
#define ns_msg_count(handle, section) ((handle)._counts[section] + 0)
#define ns_msg_getflag(handle, flag) \
  (((handle)._flags & _ns_flagdata[flag].mask) >> _ns_flagdata[flag].shift)

typedef struct __ns_rr {
  /* Stored inline, so each ns_rr takes over a kilobyte of stack. */
  char name[NS_MAXDNAME];
  uint16_t type;
  uint16_t rr_class;
  uint32_t ttl;
  uint16_t rdlength;
  const unsigned char *rdata;
} ns_rr;

/* The root's name is held as an empty string and shown as a dot. The argument is evaluated twice. */
#define ns_rr_name(rr) (((rr).name[0] != '\0') ? (rr).name : ".")
#define ns_rr_type(rr) ((ns_type)((rr).type + 0))
#define ns_rr_class(rr) ((ns_class)((rr).rr_class + 0))
#define ns_rr_ttl(rr) ((rr).ttl + 0)
#define ns_rr_rdlen(rr) ((rr).rdlength + 0)
#define ns_rr_rdata(rr) ((rr).rdata + 0)

typedef enum __ns_flag { ns_f_qr, ns_f_opcode, ns_f_aa, ns_f_tc, ns_f_rd, ns_f_ra, ns_f_z, ns_f_ad,
                         ns_f_cd, ns_f_rcode, ns_f_max } ns_flag;

typedef enum __ns_opcode { ns_o_query = 0, ns_o_iquery = 1, ns_o_status = 2, ns_o_notify = 4,
                           ns_o_update = 5, ns_o_max = 6 } ns_opcode;

typedef enum __ns_rcode { ns_r_noerror = 0, ns_r_formerr = 1, ns_r_servfail = 2, ns_r_nxdomain = 3,
                          ns_r_notimpl = 4, ns_r_refused = 5, ns_r_yxdomain = 6, ns_r_yxrrset = 7,
                          ns_r_nxrrset = 8, ns_r_notauth = 9, ns_r_notzone = 10, ns_r_max = 11 } ns_rcode;

typedef enum __ns_type {
  ns_t_invalid = 0, ns_t_a = 1, ns_t_ns = 2, ns_t_md = 3, ns_t_mf = 4, ns_t_cname = 5, ns_t_soa = 6,
  ns_t_mb = 7, ns_t_mg = 8, ns_t_mr = 9, ns_t_null = 10, ns_t_wks = 11, ns_t_ptr = 12, ns_t_hinfo = 13,
  ns_t_minfo = 14, ns_t_mx = 15, ns_t_txt = 16, ns_t_rp = 17, ns_t_afsdb = 18, ns_t_x25 = 19,
  ns_t_isdn = 20, ns_t_rt = 21, ns_t_nsap = 22, ns_t_nsap_ptr = 23, ns_t_sig = 24, ns_t_key = 25,
  ns_t_px = 26, ns_t_gpos = 27, ns_t_aaaa = 28, ns_t_loc = 29, ns_t_nxt = 30, ns_t_eid = 31,
  ns_t_nimloc = 32, ns_t_srv = 33, ns_t_atma = 34, ns_t_naptr = 35, ns_t_kx = 36, ns_t_cert = 37,
  ns_t_a6 = 38, ns_t_dname = 39, ns_t_sink = 40, ns_t_opt = 41, ns_t_apl = 42, ns_t_ds = 43,
  ns_t_sshfp = 44, ns_t_ipseckey = 45, ns_t_rrsig = 46, ns_t_nsec = 47, ns_t_dnskey = 48,
  ns_t_tkey = 249, ns_t_tsig = 250, ns_t_ixfr = 251, ns_t_axfr = 252, ns_t_mailb = 253,
  ns_t_maila = 254, ns_t_any = 255, ns_t_zxfr = 256, ns_t_max = 65536
} ns_type;

typedef enum __ns_class { ns_c_invalid = 0, ns_c_in = 1, ns_c_2 = 2, ns_c_chaos = 3, ns_c_hs = 4,
                          ns_c_none = 254, ns_c_any = 255, ns_c_max = 65536 } ns_class;

/* Reads byte by byte, so cp needs no alignment: bytes 1 and 2 give 258. cp must be a modifiable
   pointer variable, since it is moved past the value. */
#define NS_GET16(s, cp) do { const unsigned char *__p = (const unsigned char *)(cp); \
  (s) = (uint16_t)((__p[0] << 8) | __p[1]); (cp) += 2; } while (0)
/* Each byte is widened to unsigned before shifting, as a byte of 128 or more shifted left by 24
   would overflow int. */
#define NS_GET32(l, cp) do { const unsigned char *__p = (const unsigned char *)(cp); \
  (l) = ((uint32_t)__p[0] << 24) | ((uint32_t)__p[1] << 16) | ((uint32_t)__p[2] << 8) | __p[3]; \
  (cp) += 4; } while (0)
/* The value is taken into __v first, so s is evaluated once and cut to 16 bits before anything is
   stored. */
#define NS_PUT16(s, cp) do { uint16_t __v = (uint16_t)(s); unsigned char *__p = (unsigned char *)(cp); \
  __p[0] = (unsigned char)(__v >> 8); __p[1] = (unsigned char)__v; (cp) += 2; } while (0)
#define NS_PUT32(l, cp) do { uint32_t __v = (uint32_t)(l); unsigned char *__p = (unsigned char *)(cp); \
  __p[0] = (unsigned char)(__v >> 24); __p[1] = (unsigned char)(__v >> 16); \
  __p[2] = (unsigned char)(__v >> 8); __p[3] = (unsigned char)__v; (cp) += 4; } while (0)

/* The older names. */
#define PACKETSZ NS_PACKETSZ
#define MAXDNAME NS_MAXDNAME
#define MAXCDNAME NS_MAXCDNAME
#define MAXLABEL NS_MAXLABEL
#define HFIXEDSZ NS_HFIXEDSZ
#define QFIXEDSZ NS_QFIXEDSZ
#define RRFIXEDSZ NS_RRFIXEDSZ
#define INT32SZ NS_INT32SZ
#define INT16SZ NS_INT16SZ
#define INADDRSZ NS_INADDRSZ
#define IN6ADDRSZ NS_IN6ADDRSZ
#define INDIR_MASK NS_CMPRSFLGS
#define NAMESERVER_PORT NS_DEFAULTPORT

#define QUERY ns_o_query
#define IQUERY ns_o_iquery
#define STATUS ns_o_status
#define NOTIFY ns_o_notify
#define NS_UPDATE_OP ns_o_update

#define NOERROR ns_r_noerror
#define FORMERR ns_r_formerr
#define SERVFAIL ns_r_servfail
#define NXDOMAIN ns_r_nxdomain
#define NOTIMP ns_r_notimpl
#define REFUSED ns_r_refused

#define T_A ns_t_a
#define T_NS ns_t_ns
#define T_CNAME ns_t_cname
#define T_SOA ns_t_soa
#define T_PTR ns_t_ptr
#define T_HINFO ns_t_hinfo
#define T_MX ns_t_mx
#define T_TXT ns_t_txt
#define T_AAAA ns_t_aaaa
#define T_SRV ns_t_srv
#define T_NAPTR ns_t_naptr
#define T_OPT ns_t_opt
#define T_ANY ns_t_any

#define C_IN ns_c_in
#define C_CHAOS ns_c_chaos
#define C_HS ns_c_hs
#define C_ANY ns_c_any

#define GETSHORT NS_GET16
#define GETLONG NS_GET32
#define PUTSHORT NS_PUT16
#define PUTLONG NS_PUT32

/* Overlays the 12-byte wire header. The flag order suits compilers that fill bit-fields from the
   low bit, as on x86-64, which puts rd in bit 0 of the third byte. The 16-bit fields stay in
   network order and need ntohs or htons. */
typedef struct {
  unsigned id : 16;
  unsigned rd : 1;
  unsigned tc : 1;
  unsigned aa : 1;
  unsigned opcode : 4;
  unsigned qr : 1;
  unsigned rcode : 4;
  unsigned cd : 1;
  unsigned ad : 1;
  unsigned unused : 1;
  unsigned ra : 1;
  unsigned qdcount : 16;
  unsigned ancount : 16;
  unsigned nscount : 16;
  unsigned arcount : 16;
} HEADER;

__TARN_BEGIN_DECLS
unsigned ns_get16(const unsigned char *) __TARN_NOTHROW;
unsigned long ns_get32(const unsigned char *) __TARN_NOTHROW;
void ns_put16(unsigned, unsigned char *) __TARN_NOTHROW;
void ns_put32(unsigned long, unsigned char *) __TARN_NOTHROW;
int ns_initparse(const unsigned char *, int, ns_msg *) __TARN_NOTHROW;
int ns_parserr(ns_msg *, ns_sect, int, ns_rr *) __TARN_NOTHROW;
int ns_skiprr(const unsigned char *, const unsigned char *, ns_sect, int) __TARN_NOTHROW;
int ns_name_uncompress(const unsigned char *, const unsigned char *, const unsigned char *, char *,
                       __SIZE_TYPE__) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
