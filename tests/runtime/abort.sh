set -e
"$CC" -O1 -o abort_prog "$TEST_DIR/fixtures/abort.c"
set +e
out=$(./abort_prog x 2>&1); rc=$?
set -e
[ $rc = 134 ] || { echo "abort with a returning handler: status $rc (want 134 = SIGABRT)"; exit 1; }
[ "$out" = "handled " ] || { echo "abort output '$out'"; exit 1; }
set +e
out=$(./abort_prog x y 2>&1 >/dev/null); rc=$?
set -e
[ $rc = 134 ] || { echo "assert: status $rc"; exit 1; }
want="Assertion failed: argc == 2 && \"two\" ($TEST_DIR/fixtures/abort.c: main: 20)"
[ "$out" = "$want" ] || { echo "assert message: '$out', want '$want'"; exit 1; }
