# In secure mode (a set-user-ID program) a TZ path other than
# "/etc/localtime" is refused (UTC), while searched names still work.
set -e
[ "$(id -u)" = 0 ] || { echo "needs root"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "no user nobody"; exit 77; }
[ -e /usr/share/zoneinfo/Europe/Berlin ] || { echo "no zoneinfo (tzdata) here"; exit 77; }
chmod 755 .
cp /usr/share/zoneinfo/Europe/Berlin zone
chmod 644 zone
"$CC" -O1 -o probe -x c "$TEST_DIR/secure_tz_program.inc" -x none
normal=$(./probe "$PWD/zone" /etc/localtime Europe/Berlin)
chown nobody probe
chmod 4755 probe
secure=$(./probe "$PWD/zone" /etc/localtime Europe/Berlin)
case $secure in normal*) echo "set-user-ID not honoured here (nosuid?)"; exit 77;; esac
set -- $normal
[ "$2" = CET ] || { echo "outside secure mode the path gave: $normal"; exit 1; }
want="secure UTC $3 CET"
[ "$secure" = "$want" ] || { echo "secure mode gave \"$secure\", expected \"$want\""; exit 1; }
echo "$secure"
