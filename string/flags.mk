# The AVX2 instances of the string kernels, chosen at run time by a CPU check.
FLAGS_string/avx2.cc := -mavx2
# The EVEX kernels: AVX512VL and AVX512BW, with xmm0-15 left alone so that
# only ymm16-31 are used and no vzeroupper is needed.
FLAGS_string/evex.cc := -mavx2 -mavx512f -mavx512vl -mavx512bw -mbmi -mbmi2 -mno-vzeroupper \
  $(foreach r,0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15,-ffixed-xmm$(r))
# The hot routines start on a cache line, so where the linker happens to put
# them does not change how their branches fall into fetch blocks.
STRING_ALIGNED := avx2 evex memchr memcmp memcpy memmove memset strchr strcmp strcpy strlen strstr
$(foreach f,$(STRING_ALIGNED),$(eval FLAGS_string/$(f).cc += -falign-functions=64))
