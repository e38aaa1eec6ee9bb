# The AVX2 instances of the string kernels, chosen at run time by a CPU check.
FLAGS_string/avx2.cc := -mavx2
