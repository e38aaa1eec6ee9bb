# DNS lookups against real servers on loopback inside a private network and
# mount namespace: dnsmasq with fixture records (and fixture hosts and
# resolver files mounted over /etc), then a fake server that sends broken
# replies.  Needs root, unshare and dnsmasq.
command -v dnsmasq >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
command -v dnsmasq >/dev/null 2>&1 || { echo "skipped: dnsmasq is not installed"; exit 77; }
command -v unshare >/dev/null 2>&1 || { echo "skipped: no unshare"; exit 77; }
command -v python3 >/dev/null 2>&1 || { echo "skipped: no python3"; exit 77; }
command -v ip >/dev/null 2>&1 || { echo "skipped: no ip command"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "skipped: needs root"; exit 77; }
unshare -mn true 2>/dev/null || { echo "skipped: no namespaces here"; exit 77; }
set -e
$CC -I"$TARN_ROOT/tests" -o client "$TEST_DIR/fixtures/dns_client.c"
work=$PWD
cat > hosts <<'EOS'
127.0.0.1 localhost
10.9.8.7 hostsonly.test hostsalias # a comment with alpha
EOS
# Overlong lines: what follows the cut is never read as a line of its own.
printf '#%0510d10.2.2.2 cutname\n' 0 >> hosts
printf 'fixturesvc 4242/tcp\nfixturesvc 4242/udp # two\n#%0126doverlong 4343/tcp\n' 0 > services
cat > resolv.real <<'EOS'
# fixture
nameserver 127.0.0.1
search example.test
options timeout:2 attempts:2
EOS
cat > resolv.fake <<'EOS'
nameserver 127.0.0.2
nameserver 127.0.0.3
options timeout:1 attempts:1
EOS
# An overlong line, a fourth nameserver and attempts:0 are all ignored.
{ printf 'nameserver 127.0.0.3 %0300d\n' 0
  printf 'nameserver 127.0.0.7\nnameserver 127.0.0.8\nnameserver 127.0.0.9\nnameserver 127.0.0.3\n'
  printf 'options attempts:0 timeout:1\n'; } > resolv.none
cat > resolv.mixed <<'EOS'
nameserver ::1
nameserver 127.0.0.9
nameserver 127.0.0.1
options timeout:2
EOS
cp resolv.real resolv.conf
exec unshare -mn bash -c '
set -e
cd "$1"
# The log of the daemon is read for its start-up line, which a translated
# environment would change.
export LC_ALL=C
unset LANGUAGE
ip link set lo up
mount --bind "$1/hosts" /etc/hosts
mount --bind "$1/resolv.conf" /etc/resolv.conf
mount --bind "$1/services" /etc/services
dnsmasq --no-daemon --port=53 --listen-address=127.0.0.1,::1 --bind-interfaces --no-resolv --no-hosts \
  --conf-file=/dev/null --local=/#/ --pid-file="$1/dnsmasq.pid" --user=root \
  --host-record=alpha.example.test,192.0.2.10,2001:db8::10 \
  --host-record=teredo.example.test,192.0.2.11,2001::11 \
  --host-record=sub.zone.example.test,192.0.2.12 --cname=www.example.test,alpha.example.test \
  >dnsmasq.log 2>&1 &
dns=$!
python3 "$2/fixtures/fake_dns.py" "$1/fake.ready" >fake.log 2>&1 &
fake=$!
trap "kill $dns $fake 2>/dev/null" EXIT
for i in $(seq 600); do [ -e fake.ready ] && grep -q started dnsmasq.log && break; sleep 0.1; done
[ -e fake.ready ] || { echo "the fake server did not start"; cat fake.log; exit 1; }
grep -q started dnsmasq.log || { echo "dnsmasq did not start"; cat dnsmasq.log; exit 1; }
status=0
./client real || status=1
for mode in fake none mixed; do
  cat resolv.$mode > resolv.conf
  ./client $mode || { echo "in mode $mode"; status=1; }
done
[ $status = 0 ] || { echo "--- dnsmasq"; cat dnsmasq.log; echo "--- fake server"; cat fake.log; }
exit $status
' dns "$work" "$TEST_DIR"
