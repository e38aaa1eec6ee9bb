// The conversion tables behind iconv (generated into charset_tables.cc by
// tools/gen-charsets.py) and the kind bytes of the built-in encodings.
#pragma once

namespace tarn {

// Kind bytes of the charset table.  A kind of 128 or less is a single-byte
// set whose bytes below 4 * kind map to themselves.
enum charset_kind : unsigned char {
  kind_ucs4be = 0xC0,
  kind_utf16le = 0xC1,
  kind_utf16be = 0xC2,
  kind_ucs4le = 0xC3,
  kind_ucs2be = 0xC4,
  kind_ucs2le = 0xC5,
  kind_wchart = 0xC6,
  kind_ascii = 0xC7,
  kind_utf8 = 0xC8,
  kind_utf16 = 0xCA,      // with byte-order mark
  kind_ucs4 = 0xCB,       // with byte-order mark
  kind_ucs2 = 0xCC,       // with byte-order mark
  kind_eucjp = 0xD0,
  kind_sjis = 0xD1,
  kind_iso2022jp = 0xD2,
  kind_gb18030 = 0xD8,
  kind_gbk = 0xD9,
  kind_gb2312 = 0xDA,
  kind_big5 = 0xE0,
  kind_euckr = 0xE8,
};

// Kinds above this one can be read but not produced.
constexpr unsigned char last_target_kind = 0xD7;

// Alias lists (lowercase alphanumeric, each NUL-terminated, then one more
// NUL), kind byte, and for single-byte sets (256 - 4 * kind) packed 10-bit
// values; an empty alias list ends the table.
extern const unsigned char charset_table[4891];
// Values of 256 and more in the packed charts index this table (v - 256).
extern const unsigned short legacy_chars[612];

constexpr int jis_rows = 84, jis_cells = 94, jis_mapped = 6879;
extern const unsigned short jis0208_cells[jis_rows * jis_cells];
extern const unsigned short jis0208_reverse[jis_mapped + 1];

constexpr int gb_rows = 126, gb_cells = 190;
extern const unsigned short gb18030_cells[gb_rows * gb_cells];
constexpr int gb18030_four_byte_bmp = 39420;
extern const unsigned short gb18030_runs[412];

constexpr int big5_rows = 89, big5_cells_per_row = 157, hkscs_rows = 31;
extern const unsigned short big5_cells[big5_rows * big5_cells_per_row];
extern const unsigned short hkscs_cells[hkscs_rows * big5_cells_per_row];
extern const unsigned short hkscs_plane2[305];

constexpr int ksc_rows = 93, ksc_cells = 94;
extern const unsigned short ksc5601_cells[ksc_rows * ksc_cells];

}  // namespace tarn
