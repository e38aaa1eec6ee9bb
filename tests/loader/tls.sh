# The program's own TLS: small and larger than the built-in area, a
# 64-byte-aligned variable, each as PIE and non-PIE, and through the
# general-dynamic model (__tls_get_addr) and TLS descriptors.
set -e
for mode in -pie -no-pie; do
  for size in 16 4000; do
    for model in "" "-ftls-model=global-dynamic -fPIC" "-ftls-model=global-dynamic -fPIC -mtls-dialect=gnu2"; do
      out=tls$mode-$size-$(echo "$model" | tr -dc 'a-z0-9')
      "$CC" -O1 -I"$TARN_ROOT/tests" $mode $model -DTLS_BIG=$size -o "$out" "$TEST_DIR/fixtures/tls.c"
      ./"$out" || { echo "failed: $mode size $size model '$model'"; exit 1; }
    done
  done
done
