# Exit paths: handler order, destructors, quick_exit and _Exit.
set -e
"$CC" -O1 -o exit_handlers "$TEST_DIR/fixtures/exit_handlers.c"
got=$(./exit_handlers)
want="RLnmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA|dD"
[ "$got" = "$want" ] || { echo "exit order: got '$got', want '$want'"; exit 1; }

"$CC" -O1 -o quick "$TEST_DIR/fixtures/quick_exit.c"
set +e
got=$(./quick); rc=$?
set -e
[ "$rc" = 7 ] && [ "$got" = 21 ] || { echo "quick_exit: status $rc, output '$got'"; exit 1; }
set +e
got=$(./quick _); rc=$?
set -e
[ "$rc" = 9 ] && [ -z "$got" ] || { echo "_Exit: status $rc, output '$got'"; exit 1; }
