# A set-user-id copy of a program, started by another user with descriptor
# 1 closed, finds descriptor 1 open on /dev/null and runs in secure mode.
[ "$(id -u)" = 0 ] || { echo "needs root"; exit 77; }
command -v setpriv >/dev/null || { echo "needs setpriv"; exit 77; }
set -e
"$CC" -O1 -I"$TARN_ROOT/tests" -o secure "$TEST_DIR/fixtures/secure.c"
chmod 755 . && chmod 4755 secure
set +e
HOME=/root setpriv --reuid=65534 --regid=65534 --clear-groups ./secure 1>&-
rc=$?
set -e
[ $rc = 0 ] || { echo "secure start-up checks failed (status $rc)"; exit 1; }
