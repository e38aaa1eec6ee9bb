# tarn: build, test and benchmark.
#   make            library, start files, driver
#   make run        build examples/hello.c with bin/tarn-gcc and run it
#   make check      build and run every test
#   make bench      benchmarks against the host C library
#   make install DESTDIR=... prefix=...

.SUFFIXES:
.DELETE_ON_ERROR:
SHELL := /bin/bash

ROOT := $(abspath .)
CXX := g++
CC := gcc
AR := ar
NPROC := $(shell nproc 2>/dev/null || echo 2)
prefix ?= /usr/local/tarn
DESTDIR ?=

GCC_INCLUDE := $(shell $(CC) -print-file-name=include)
LIBGCC := $(shell $(CC) -print-libgcc-file-name)

SUBSYSTEMS := runtime loader alloc thread stdio string math time locale network regex process passwd sys misc
LIB_SOURCES := $(sort $(wildcard $(addsuffix /*.cc,$(SUBSYSTEMS)) $(addsuffix /*.S,$(SUBSYSTEMS))))
LIB_OBJECTS := $(patsubst %,build/obj/%.o,$(LIB_SOURCES))

LIB_CXXFLAGS := -std=c++20 -O2 -g -pipe -fPIC \
  -ffreestanding -nostdinc -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics \
  -fvisibility=hidden -fno-semantic-interposition -fno-stack-protector -fno-plt \
  -fno-tree-loop-distribute-patterns -fno-strict-aliasing -fno-math-errno \
  -ffunction-sections -fdata-sections \
  -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers \
  -D__TARN_LIBRARY_BUILD -I. -Iinclude -isystem $(GCC_INCLUDE)
LIB_ASFLAGS := -fPIC -I. -Iinclude -D__TARN_LIBRARY_BUILD

# Subsystems may add per-file flags in <subsystem>/flags.mk, e.g.
#   FLAGS_math/rint.cc := -frounding-math
-include $(wildcard $(addsuffix /flags.mk,$(SUBSYSTEMS)))

STATIC_STUBS := libm libpthread libdl librt libutil libxnet libcrypt
START_FILES := lib/crt1.o lib/Scrt1.o lib/crti.o lib/crtn.o

all: lib/libc.so $(START_FILES) $(STATIC_STUBS:%=lib/%.a) bin/tarn-gcc bin/tarn-ldd

build/obj/%.cc.o: %.cc
	@mkdir -p $(dir $@)
	@echo '  CXX  $<'
	@$(CXX) $(LIB_CXXFLAGS) $(FLAGS_$<) -MMD -MP -c $< -o $@

build/obj/%.S.o: %.S
	@mkdir -p $(dir $@)
	@echo '  AS   $<'
	@$(CC) $(LIB_ASFLAGS) $(FLAGS_$<) -MMD -MP -c $< -o $@

-include $(LIB_OBJECTS:.o=.d)

lib/libc.so: $(LIB_OBJECTS) tools/interposable.list tools/check-library.sh
	@mkdir -p lib
	@echo '  LINK $@'
	@$(CXX) -shared -nostdlib -o $@.tmp $(LIB_OBJECTS) $(LIBGCC) \
	  -Wl,-soname,libc.so -Wl,-e,_dlstart -Wl,--no-undefined -Wl,--gc-sections \
	  -Wl,--dynamic-list-data -Wl,--dynamic-list=tools/interposable.list \
	  -Wl,--hash-style=both -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack -Wl,--build-id
	@tools/check-library.sh $@.tmp
	@mv $@.tmp $@

lib/crt1.o: crt/crt1.S
	@mkdir -p lib
	$(CC) -c $< -o $@
lib/Scrt1.o: crt/crt1.S
	@mkdir -p lib
	$(CC) -fPIC -c $< -o $@
lib/crti.o: crt/crti.S
	@mkdir -p lib
	$(CC) -c $< -o $@
lib/crtn.o: crt/crtn.S
	@mkdir -p lib
	$(CC) -c $< -o $@

lib/%.a:
	@mkdir -p lib
	rm -f $@ && $(AR) rcs $@

DEFAULT_PIE := $(shell $(CC) -v 2>&1 | grep -q -- --enable-default-pie && echo 1 || echo 0)

bin/tarn-gcc: tools/tarn-gcc.in Makefile
	@mkdir -p bin
	sed -e 's|@INCLUDE@|$(ROOT)/include|g' -e 's|@LIB@|$(ROOT)/lib|g' -e 's|@CC@|$(CC)|g' \
	  -e 's|@DEFAULT_PIE@|$(DEFAULT_PIE)|g' $< > $@.tmp && chmod +x $@.tmp && mv $@.tmp $@

bin/tarn-ldd: bin/tarn-gcc
	ln -sf ../lib/libc.so $@

# ---------------------------------------------------------------- examples
run: all
	@mkdir -p build/examples
	bin/tarn-gcc -O2 -o build/examples/hello examples/hello.c
	./build/examples/hello

# ---------------------------------------------------------------- tests
# tests/<subsystem>/<name>.c: one program each, built with bin/tarn-gcc
# (extra flags in <name>.flags) and run on tarn; tests/<subsystem>/<name>.sh:
# a script run with bash.  Exit 0 passes, 77 skips, anything else fails.
TEST_C := $(sort $(wildcard tests/*/*.c))
TEST_SH := $(sort $(wildcard tests/*/*.sh))
TEST_BINS := $(patsubst tests/%.c,build/tests/%,$(TEST_C))

build/tests/%: tests/%.c tests/check.h lib/libc.so bin/tarn-gcc $(START_FILES)
	@tools/build-test.sh $< $@

check: all
	@$(MAKE) --no-print-directory -j$(NPROC) $(TEST_BINS)
	@TARN_ROOT=$(ROOT) tools/run-tests.sh $(TEST_BINS) $(TEST_SH)

# ---------------------------------------------------------------- benchmarks
bench: all
	@TARN_ROOT=$(ROOT) tools/bench.sh $(if $(BENCH),$(BENCH),$(sort $(wildcard bench/*.c bench/*.sh)))

# ---------------------------------------------------------------- install
install: all
	install -d $(DESTDIR)$(prefix)/lib $(DESTDIR)$(prefix)/bin $(DESTDIR)$(prefix)/include
	cp -R include/. $(DESTDIR)$(prefix)/include/
	install -m 755 lib/libc.so $(DESTDIR)$(prefix)/lib/libc.so
	install -m 644 $(START_FILES) $(STATIC_STUBS:%=lib/%.a) $(DESTDIR)$(prefix)/lib/
	sed -e 's|@INCLUDE@|$(prefix)/include|g' -e 's|@LIB@|$(prefix)/lib|g' -e 's|@CC@|$(CC)|g' \
	  -e 's|@DEFAULT_PIE@|$(DEFAULT_PIE)|g' tools/tarn-gcc.in > $(DESTDIR)$(prefix)/bin/tarn-gcc
	chmod 755 $(DESTDIR)$(prefix)/bin/tarn-gcc
	ln -sf ../lib/libc.so $(DESTDIR)$(prefix)/bin/tarn-ldd

clean:
	rm -rf build lib bin

.PHONY: all run check bench install clean
