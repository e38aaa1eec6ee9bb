# Builds differential_program.inc against tarn and against the host C
# library and compares every result (zones from the system's zoneinfo).
set -e
[ -e /usr/share/zoneinfo/Europe/Berlin ] || { echo "no zoneinfo (tzdata) here"; exit 77; }
# Both read the system's zoneinfo: a TZDIR in the environment would move
# the host's search alone.
unset TZDIR
gcc -O1 -o host -x c "$TEST_DIR/differential_program.inc" -x none
"$CC" -O1 -o tarn -x c "$TEST_DIR/differential_program.inc" -x none
./host > host.out
./tarn > tarn.out
if ! cmp -s host.out tarn.out; then
  echo "results differ from the host C library (host < > tarn):"
  diff host.out tarn.out | head -40
  exit 1
fi
echo "$(wc -l < host.out) results agree"
