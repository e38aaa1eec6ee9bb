#!/bin/bash
# Lookups against fixture databases bound over /etc/passwd, /etc/group and
# /etc/shadow in a private mount namespace, first with no cache daemon, then
# with a stand-in daemon in each byte order on a private /run; last with a
# whole /etc of its own for the per-user shadow files under /etc/tcb.
[ "$(id -u)" = 0 ] || { echo "skipped: needs root"; exit 77; }
unshare -m true 2>/dev/null || { echo "skipped: no mount namespaces"; exit 77; }
"$CC" -O1 -o probe "$TEST_DIR/fixtures/ns_probe.c" || exit 1
gcc -O1 -o fake_cache "$TEST_DIR/fixtures/fake_cache.c" || exit 1

cat >passwd <<'END'
root:x:0:0:root:/root:/bin/bash
sixfields:x:5100:5100:Six:/home/six
baduid:x:51a0:5100:Bad:/home/bad:/bin/sh
fileuser:x:5001:5001:File User:/home/file:/bin/bash
after:x:5002:5002::/home/after:/bin/sh
manyuser:x:5003:5001::/home/many:/bin/sh
END
{
  echo "root:x:0:"
  echo "first:x:6001:fileuser"
  echo "second:x:6002:other,fileuser"
  echo "third:x:6003:fileuser,x"
  echo "base:x:5001:fileuser"
  for i in $(seq 1 40); do echo "many$i:x:$((8000 + i)):manyuser"; done
} >group
{
  echo "fileuser:\$6\$salt\$hash:19000:0:99999:7:::"
  echo "longline:$(head -c 300 /dev/zero | tr '\0' 'h'):1:2:3:4:5:6:7"
  echo "afterlong:*:1:0:99999:7:::"
} >shadow

unshare -m --propagation private bash -c '
  set -e
  mount --bind passwd /etc/passwd
  mount --bind group /etc/group
  mount --bind shadow /etc/shadow
  mount -t tmpfs tmpfs /run
  set +e
  ./probe files || exit 1
  mkdir -p /run/nscd
  for order in native swapped; do
    ./fake_cache $order >ready.$order &
    pid=$!
    for i in $(seq 600); do [ -s ready.$order ] && break; sleep 0.05; done
    [ -s ready.$order ] || { echo "the $order stand-in daemon did not start"; kill $pid; exit 1; }
    ./probe cache; rc=$?
    kill $pid; wait $pid 2>/dev/null
    [ $rc = 0 ] || { echo "with the $order daemon"; exit 1; }
  done
  mkdir -p etc/tcb/tcbuser etc/tcb/diruser/shadow etc/tcb/linkuser
  cp passwd group shadow etc/
  echo "tcbuser:tcbhash:1:2:3:4:5:6:" >etc/tcb/tcbuser/shadow
  ln -s ../tcbuser/shadow etc/tcb/linkuser/shadow
  mount --bind etc /etc
  ./probe tcb
'
