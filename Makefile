# The user commands: make (build), make test, make demo, make bench.
# CMake does the building; this file only wraps it.

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
# Our builds stop on any warning (VOK_WERROR in CMakeLists.txt).
WERROR ?= ON

.PHONY: all build deps test test-plain test-asan test-fuzz demo screenshot bench install clean

all: build

deps:
	@tools/ensure-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOK_WERROR=$(WERROR)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON -DVOK_BUILD_BENCH=OFF -DVOK_WERROR=$(WERROR)

test: deps
	$(MAKE) test-plain
	$(MAKE) test-asan
	$(MAKE) test-fuzz

test-plain: build
	cd $(BUILD) && ctest $(CTEST_FLAGS)

# Huge allocations must fail as null (the product checks for that) instead of
# stopping the sanitizer.
test-asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest $(CTEST_FLAGS)

# The fuzz targets, each run for a short fixed time (tools/fuzz).
$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVOK_FUZZ=ON -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_BENCH=OFF -DVOK_WERROR=$(WERROR)

test-fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	ASAN_OPTIONS=allocator_may_return_null=1 tools/fuzz $(FUZZ_BUILD)

demo: build
	@tools/demo $(BUILD)

# The README's picture of the flags dialog, taken under a private Xvfb.
screenshot: build
	@tools/screenshot $(BUILD)

bench: build
	$(BUILD)/bench/vokflag_bench
	tools/bench-frei0r $(BUILD)

# make install: the program, the module, its libraries and the sample library
# under ~/.local for this user, the frei0r plug-ins in ~/.frei0r-1/lib, where
# ffmpeg and melt look. make install PREFIX=/usr/local: everything under the
# prefix, the plug-ins in PREFIX/lib/frei0r-1. The build is configured for
# the prefix first, since the installed plug-ins name the folder of the
# module's libraries.
install:
	@if [ -n "$(PREFIX)" ]; then \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -DVOK_FREI0R_DIR="$(PREFIX)/lib/frei0r-1"; \
	else \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_INSTALL_PREFIX="$(HOME)/.local" -DVOK_FREI0R_DIR="$(HOME)/.frei0r-1/lib"; \
	fi
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
