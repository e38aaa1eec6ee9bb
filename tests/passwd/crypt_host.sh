#!/bin/bash
# crypt against the host's libcrypt on the same generated keys and settings.
# Lines the host refuses are left out of the comparison (the traditional DES
# salt is read permissively here); every other hash must be identical.
src="$TEST_DIR/fixtures/crypt_cases.c"
if ! gcc -O1 -o host_cases "$src" -lcrypt 2>host.err; then
  echo "skipped: no host libcrypt"; exit 77
fi
"$CC" -O1 -o tarn_cases "$src" || exit 1
./host_cases >host.out || exit 1
./tarn_cases >tarn.out || exit 1
compared=0 failed=0
while IFS=$'\t' read -r setting key hash <&3 && IFS=$'\t' read -r tsetting tkey thash <&4; do
  if [ "$setting" != "$tsetting" ] || [ "$key" != "$tkey" ]; then
    echo "case mismatch: $setting / $tsetting"; exit 1
  fi
  [ "$hash" = FAIL ] && continue
  compared=$((compared + 1))
  if [ "$hash" != "$thash" ]; then
    failed=$((failed + 1))
    [ $failed -le 10 ] && echo "setting '$setting' key $key: host $hash, tarn $thash"
  fi
done 3<host.out 4<tarn.out
[ "$(wc -l <host.out)" = "$(wc -l <tarn.out)" ] || { echo "line counts differ"; exit 1; }
echo "$compared hashes compared, $failed differ"
[ $compared -ge 300 ] && [ $failed = 0 ]
