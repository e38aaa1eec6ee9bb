#!/bin/bash
# Lookups answered by the real name-service cache daemon.  The daemon runs in
# one private mount namespace whose passwd and group files hold entries that
# the probe's namespace lacks; the two share only the socket's directory.
[ "$(id -u)" = 0 ] || { echo "skipped: needs root"; exit 77; }
NSCD=$(command -v nscd || echo /usr/sbin/nscd)
[ -x "$NSCD" ] || { echo "skipped: nscd is not installed"; exit 77; }
unshare -m true 2>/dev/null || { echo "skipped: no mount namespaces"; exit 77; }
"$CC" -O1 -o probe "$TEST_DIR/fixtures/ns_probe.c" || exit 1

common_passwd='root:x:0:0:root:/root:/bin/bash
fileuser:x:5001:5001:File User:/home/file:/bin/bash'
common_group='root:x:0:
first:x:6001:fileuser
second:x:6002:other,fileuser
third:x:6003:fileuser,x
base:x:5001:fileuser'
printf '%s\n' "$common_passwd" >passwd.probe
printf '%s\n' "$common_passwd" 'cacheuser:x:7001:7000:Cache User:/home/cache:/bin/sh' >passwd.daemon
printf '%s\n' "$common_group" >group.probe
printf '%s\n' "$common_group" 'cachegrp:x:7100:a,bb,fileuser' >group.daemon
printf 'passwd: files\ngroup: files\n' >nsswitch.conf
cat >nscd.conf <<'END'
debug-level 0
paranoia no
enable-cache passwd yes
positive-time-to-live passwd 600
negative-time-to-live passwd 20
check-files passwd yes
persistent passwd no
shared passwd no
enable-cache group yes
positive-time-to-live group 600
negative-time-to-live group 20
check-files group yes
persistent group no
shared group no
enable-cache hosts no
enable-cache services no
enable-cache netgroup no
END
mkdir -p sock
here=$PWD

unshare -m --propagation private bash -c '
  set -e
  mount -t tmpfs tmpfs /run
  mkdir -p /run/nscd
  mount --bind sock /run/nscd
  mount --bind passwd.daemon /etc/passwd
  mount --bind group.daemon /etc/group
  mount --bind nsswitch.conf /etc/nsswitch.conf
  mkdir -p cache && mount --bind cache /var/cache/nscd 2>/dev/null || true
  exec "'"$NSCD"'" -F -f nscd.conf
' >nscd.log 2>&1 &
daemon=$!
for i in $(seq 600); do [ -S sock/socket ] && break; sleep 0.05; done
if ! [ -S sock/socket ]; then
  kill $daemon 2>/dev/null; wait $daemon 2>/dev/null
  echo "skipped: nscd did not start"; cat nscd.log; exit 77
fi

unshare -m --propagation private bash -c '
  set -e
  mount -t tmpfs tmpfs /run
  mkdir -p /run/nscd
  mount --bind sock /run/nscd
  mount --bind passwd.probe /etc/passwd
  mount --bind group.probe /etc/group
  set +e
  ./probe daemon
'
rc=$?
kill $daemon 2>/dev/null
wait $daemon 2>/dev/null
[ $rc = 0 ] || cat nscd.log
exit $rc
