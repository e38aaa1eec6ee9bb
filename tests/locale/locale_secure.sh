# In secure mode (a set-user-ID program) locale files are not looked for in
# TARN_LOCPATH and NLSPATH is ignored; a catalog named by its path still opens.
set -e
[ "$(id -u)" = 0 ] || { echo "needs root"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "no user nobody"; exit 77; }
chmod 755 .
"$CC" -O1 -I"$TEST_DIR/.." -o probe -x c "$TEST_DIR/locale_secure_program.inc" -x none
./probe prepare "$PWD"
chmod -R a+rX .
normal=$(./probe probe "$PWD")
chown nobody probe
chmod 4755 probe
secure=$(./probe probe "$PWD")
case $secure in normal*) echo "set-user-ID not honoured here (nosuid?)"; exit 77;; esac
want_normal="normal Sonntag opened opened"
want_secure="secure Sunday refused opened"
[ "$normal" = "$want_normal" ] || { echo "outside secure mode: \"$normal\", expected \"$want_normal\""; exit 1; }
[ "$secure" = "$want_secure" ] || { echo "secure mode: \"$secure\", expected \"$want_secure\""; exit 1; }
echo "$secure"
