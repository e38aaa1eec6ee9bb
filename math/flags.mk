# Files whose results depend on the rounding mode or the exception flags at
# run time: no constant folding of inexact operations.
FLAGS_math/errors.cc := -frounding-math
FLAGS_math/rounding.cc := -frounding-math
FLAGS_math/rounding_l.cc := -frounding-math
FLAGS_math/fma.cc := -frounding-math
FLAGS_math/fenv.cc := -frounding-math
FLAGS_math/sqrt.cc := -frounding-math
# The FMA variants (math/cpu.h) may contract multiply-add pairs.
FLAGS_math/trigf.cc := -ffp-contract=fast
FLAGS_math/trig.cc := -ffp-contract=fast
FLAGS_math/logf.cc := -ffp-contract=fast
FLAGS_math/powf.cc := -ffp-contract=fast
FLAGS_math/expf.cc := -ffp-contract=fast
FLAGS_math/log.cc := -ffp-contract=fast
FLAGS_math/log2.cc := -ffp-contract=fast
FLAGS_math/pow.cc := -ffp-contract=fast
FLAGS_math/atan.cc := -ffp-contract=fast
