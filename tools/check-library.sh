#!/bin/sh
# Checks a freshly linked libc.so: no constructors or destructors of its own,
# no exported C++ symbols, no undefined symbols, no TLS segment, the entry
# point is _dlstart.
set -e
lib=$1
fail() { echo "check-library: $*" >&2; exit 1; }
if readelf -d "$lib" | grep -Eq '\((INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)'; then
  fail "library has an init/fini array entry"
fi
if readelf -S "$lib" | grep -Eq '\.(init_array|fini_array|ctors|dtors)'; then
  fail "library has a constructor section"
fi
mangled=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep '^_Z' || true)
[ -z "$mangled" ] || fail "exports C++ symbols: $(echo $mangled | head -c 400)"
undef=$(nm -D --undefined-only "$lib" | awk '{print $2}' | grep -v '^$' || true)
[ -z "$undef" ] || fail "undefined symbols: $(echo $undef | head -c 400)"
if readelf -lW "$lib" | grep -q '^ *TLS '; then fail "library has a TLS segment"; fi
entry=$(readelf -h "$lib" | awk '/Entry point/ {print $4}')
dlstart=$(nm -D --defined-only "$lib" | awk '$3 == "_dlstart" {print $1}')
[ -n "$dlstart" ] && [ "$((0x$dlstart))" = "$((entry))" ] || fail "entry point is not _dlstart"
exit 0
