# Runs the start-up test with known arguments, as PIE and as non-PIE.
set -e
for mode in -pie -no-pie; do
  "$CC" -O1 -I"$TARN_ROOT/tests" $mode -o startup$mode "$TEST_DIR/fixtures/startup.c"
  env -i HOME=/nowhere PATH=/bin ./startup$mode "first arg" "" || { echo "failed in $mode"; exit 1; }
done
