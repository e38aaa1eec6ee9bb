# The AVX2 instances of the string kernels, chosen at run time by a CPU check.
FLAGS_string/avx2.cc := -mavx2
# The hot routines start on a cache line, so where the linker happens to put
# them does not change how their branches fall into fetch blocks.
STRING_ALIGNED := avx2 memchr memcmp memcpy memmove memset strchr strcmp strcpy strlen strstr
$(foreach f,$(STRING_ALIGNED),$(eval FLAGS_string/$(f).cc += -falign-functions=64))
