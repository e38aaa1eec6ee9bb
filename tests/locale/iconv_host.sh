#!/bin/bash
# Differential test of iconv against the host C library's iconv.
#
# 1. Every decode cell of each charset both sides support and every encode
#    cell over the BMP is converted by a host-built and a tarn-built copy of
#    fixtures/iconv_probe.c.  Each difference must be explained by one of
#    the rules in which tarn deliberately differs (listed below) or by a
#    cell in fixtures/iconv_host_known.txt; a summary of the explained
#    differences is printed, anything else fails.
# 2. Random text made of the cells on which both agree is then converted by
#    both in random input pieces and output room (exercising the EINVAL and
#    E2BIG restarts); the results must be identical.
set -u
probe=$TEST_DIR/fixtures/iconv_probe.c
gcc -O1 -o host_probe "$probe" || { echo "host build failed"; exit 1; }
$CC -O1 -o tarn_probe "$probe" || { echo "tarn build failed"; exit 1; }
./host_probe cells > host.txt || { echo "host probe failed"; exit 1; }
./tarn_probe cells > tarn.txt || { echo "tarn probe failed"; exit 1; }

awk -F'\t' -v known="$TEST_DIR/fixtures/iconv_host_known.txt" -v agreed=agreed.txt '
BEGIN {
  while ((getline line < known) > 0) {
    if (line ~ /^#/ || line == "") continue
    split(line, kv, "|"); why[kv[1]] = kv[2]
  }
}
FNR == NR { if ($0 !~ /^#/) host[$1] = $2; next }
$0 ~ /^#/ { next }
{
  key = $1; t = $2
  if (!(key in host)) { missing[key]; next }
  h = host[key]
  split(key, k, " "); kind = k[1]; cs = k[2]; hex = k[3]
  if (h == t) {
    split(h, hv, " ")
    if (kind == "D" && (hv[1] == "0" || (hv[1] == "e84" && length(hex) == 2)) && cs != "CP1255" && cs != "CP1258")
      print cs " " hex > agreed
    next
  }
  r = classify(key, kind, cs, hex, h, t)
  if (r == "") {
    if (bad++ < 40) print "unexplained: " key ": host [" h "] tarn [" t "]"
    next
  }
  count[cs ": " r]++
}
function classify(key, kind, cs, hex, h, t,    hv, tv, t2) {
  if (key in why) return why[key]
  split(h, hv, " "); split(t, tv, " ")
  if (kind == "E" && hv[1] == "e84" && tv[1] == "1" && \
      (tv[3] == "2a" || (cs == "IBM1047" && tv[3] == "5c") || (cs == "UCS-2BE" && tv[3] == "fffd")))
    return "tarn substitutes (and counts) where the host refuses"
  if (kind == "D" && (cs == "CP1255" || cs == "CP1258") && hv[1] == "0" && hv[3] == "")
    return "the host holds back a base letter to combine it with a following mark"
  if (kind == "E" && cs == "CP1258" && hv[1] == "0" && tv[1] == "1" && tv[3] == "2a")
    return "the host decomposes precomposed letters; tarn substitutes"
  if (kind == "D" && (cs == "EUC-JP" || cs == "EUC-KR" || cs == "BIG5-HKSCS") && hv[3] ~ /^000000(8|9|a0)/)
    return "the host decodes C1 control bytes"
  if (kind == "E" && cs == "EUC-JP" && hv[1] == "0" && tv[1] == "1" && tv[3] == "2a" && (hv[3] ~ /^8f/ || length(hv[3]) == 2))
    return "the host encodes JIS X 0212 and C1 controls; tarn substitutes"
  if (kind == "D" && (hv[1] == "e22" || hv[1] == "e84") && (tv[1] == "e22" || tv[1] == "e84") && hv[2] == tv[2] && hv[3] == tv[3])
    return "EINVAL against EILSEQ at the end of input, for a byte only one side takes as a lead byte"
  if (kind == "D" && cs == "SHIFT_JIS") {
    t2 = tv[3]; gsub(/0000005c/, "000000a5", t2); gsub(/0000007e/, "0000203e", t2)
    if (hv[1] == tv[1] && t2 == hv[3]) return "the host reads 0x5C and 0x7E as the yen sign and overline"
  }
  if (kind == "E" && cs == "SHIFT_JIS" && hv[1] == "0" && tv[1] == "1" && hv[3] == tv[3])
    return "tarn counts U+00A5 and U+203E written as 0x5C and 0x7E as irreversible"
  if (kind == "E" && cs == "ISO-2022-JP" && tv[1] == hv[1] && tv[3] == hv[3] "1b2842")
    return "tarn returns to ASCII after each character; the host stays shifted"
  if (kind == "E" && cs == "ISO-2022-JP" && hv[1] == "e84" && tv[3] ~ /^1b2849/)
    return "tarn writes half-width katakana with ESC ( I"
  if (kind == "D" && (cs == "GBK" || cs == "GB2312") && hv[1] == "e84" && tv[1] == "0")
    return "GBK and GB2312 read the whole GB18030 two-byte table"
  if (kind == "D" && cs == "BIG5-HKSCS" && hex ~ /^87/ && hv[1] == "0" && tv[1] == "e84")
    return "HKSCS-2008 additions (the tables are HKSCS-2004)"
  return ""
}
END {
  for (m in missing) { nmiss++ }
  if (nmiss) print "note: " nmiss " cells only the tarn copy printed (charset missing on the host?)"
  for (c in count) print "differs: " c " (" count[c] " cells)"
  if (bad) { print bad " unexplained differences"; exit 1 }
}' host.txt tarn.txt | sort > report.txt
status=${PIPESTATUS[0]}
cat report.txt
grep -q "unexplained differences" report.txt && exit 1
[ "$status" = 0 ] || exit 1
grep -q '^# missing' host.txt && grep '^# missing' host.txt

./host_probe text agreed.txt > host_text.txt || { echo "host text run failed"; exit 1; }
./tarn_probe text agreed.txt > tarn_text.txt || { echo "tarn text run failed"; exit 1; }
if ! diff host_text.txt tarn_text.txt > text.diff; then
  echo "random text converts differently:"
  head -40 text.diff
  exit 1
fi
echo "random text: $(wc -l < tarn_text.txt) conversions agree"
exit 0
