set -e
"$CC" -O1 -o exit_threads "$TEST_DIR/fixtures/exit_threads.c" -lpthread
got=$(timeout 20 ./exit_threads) || { echo "status $? (hang or crash), output '$got'"; exit 1; }
[ "$got" = "handler late dtor from-dtor" ] || { echo "got '$got'"; exit 1; }
