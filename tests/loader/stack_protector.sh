# A program built with -fstack-protector-strong runs; one that smashes its
# stack dies by a signal and prints nothing.
set -e
"$CC" -O1 -fstack-protector-strong -o smash "$TEST_DIR/fixtures/smash.c"
./smash || { echo "intact run failed"; exit 1; }
set +e
out=$(./smash overflow 2>&1)
rc=$?
set -e
if [ $rc -lt 128 ]; then echo "smashed run exited with $rc, expected death by a signal"; exit 1; fi
if [ -n "$out" ]; then echo "smashed run printed: $out"; exit 1; fi
