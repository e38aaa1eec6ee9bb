#!/bin/bash
# The committed charset tables are exactly what tools/gen-charsets.py makes
# from Python's codecs and ICU's ibm-1047 chart.
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
command -v uconv >/dev/null || { echo "skipped: no uconv (icu-devtools)"; exit 77; }
python3 "$TARN_ROOT/tools/gen-charsets.py" --check
