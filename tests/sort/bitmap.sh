#!/bin/bash
# The sort's tree bitmap, compiled for the host and checked case by case.
g++ -std=c++20 -O2 -Wall -Werror -I"$TARN_ROOT" -o bitmap_check "$TEST_DIR/bitmap_check.cc" || exit 1
./bitmap_check
status=$?
if [ $status -ne 0 ]; then
  echo "bitmap_check: case $status failed (cases are numbered in order in bitmap_check.cc)"
  exit 1
fi
