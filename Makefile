# The user commands: make (build), make test, make demo, make bench,
# make install, make uninstall, make deb, make piuparts, make reproducible,
# make deps, make clean. CMake does the building;
# this file only wraps it. Every target that builds first makes sure its
# build folder is configured (tools/configure), so each works after any
# failed attempt and in any order.

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DEB_BUILD ?= build-deb
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
CONFIGURE := tools/configure
# Our builds stop on any warning (VOK_WERROR in CMakeLists.txt).
WERROR ?= ON
PLAIN_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOK_WERROR=$(WERROR)
# OBS Studio's per-user plug-in folder.
OBS_USER_PLUGIN := $(HOME)/.config/obs-studio/plugins/vokflag-obs

.PHONY: all build configure deps test test-plain test-asan test-fuzz demo screenshot screenshot-editors bench install uninstall deb piuparts reproducible clean

all: build

# The Debian packages of tools/packages.txt: installed when missing (as
# root), otherwise the one apt-get line to run is printed.
deps:
	@tools/ensure-deps

configure:
	@$(CONFIGURE) $(BUILD) $(PLAIN_OPTIONS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The packages are checked first; the sub-makes then see the generator that
# may just have been installed.
test: deps
	$(MAKE) test-plain
	$(MAKE) test-asan
	$(MAKE) test-fuzz

test-plain: build
	cd $(BUILD) && ctest $(CTEST_FLAGS)

# Huge allocations must fail as null (the product checks for that) instead of
# stopping the sanitizer. fontconfig and the GTK toolkit keep what they loaded
# for the life of the process, which the leak checker would count against
# library sheet and the screen driver (tools/lsan-suppressions).
test-asan:
	@$(CONFIGURE) $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON -DVOK_BUILD_BENCH=OFF -DVOK_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest $(CTEST_FLAGS)

# The fuzz targets, each run for a short fixed time (tools/fuzz).
test-fuzz:
	@CC=clang CXX=clang++ $(CONFIGURE) $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVOK_FUZZ=ON -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_BENCH=OFF -DVOK_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	ASAN_OPTIONS=allocator_may_return_null=1 tools/fuzz $(FUZZ_BUILD)

# Only what drawing needs: the program, the module, its libraries and the
# sample library; no tests, benchmarks or plug-ins.
demo: deps
	@$(CONFIGURE) $(BUILD) $(PLAIN_OPTIONS)
	cmake --build $(BUILD) -j $(JOBS) --target vokflag sample_library
	@tools/demo $(BUILD)

# The README's pictures, each taken under a private Xvfb: the flags dialog,
# and OBS Studio with the flag source and its properties dialog.
screenshot: build
	@tools/screenshot $(BUILD)
	@tools/screenshot-obs $(BUILD)

# The flag's panels in Kdenlive and Shotcut (docs/kdenlive-effect.png,
# docs/shotcut-filter.png), each program started under a private Xvfb;
# needs the kdenlive and shotcut packages.
screenshot-editors: build
	@tools/screenshot-editors $(BUILD)

bench: build
	$(BUILD)/bench/vokflag_bench
	tools/bench-frei0r $(BUILD)
	tools/bench-obs $(BUILD)
	tools/bench-video $(BUILD)

# make install: the program, the module, its libraries, headers and CMake
# and pkg-config files, the sample library, the manual pages, the documents,
# the shell completion and the editors' files under ~/.local for this user,
# the frei0r plug-ins in ~/.frei0r-1/lib, where ffmpeg and melt look, the
# GStreamer plug-in in ~/.local/share/gstreamer-1.0/plugins, where GStreamer
# looks, and the OBS Studio plug-in in
# ~/.config/obs-studio/plugins/vokflag-obs (bin/64bit and data), where OBS
# looks. make install PREFIX=/usr/local: everything under the prefix, the
# plug-ins in PREFIX/lib/frei0r-1, PREFIX/lib/gstreamer-1.0,
# PREFIX/lib/obs-plugins and PREFIX/share/obs/obs-plugins/vokflag-obs. The
# build is configured for the prefix first, since the installed plug-ins name
# the folder of the module's libraries. What was installed is recorded in the
# build folder, a record per prefix, for make uninstall; make clean keeps the
# records, so an install made before it can still be undone.
# A relative PREFIX is taken from the source folder, where make runs.
INSTALL_PREFIX = $(if $(PREFIX),$(if $(filter /%,$(PREFIX)),$(PREFIX),$(CURDIR)/$(PREFIX)),$(HOME)/.local)
INSTALL_RECORDS = $(BUILD)/install-records
INSTALL_RECORD = $(INSTALL_RECORDS)/$(subst /,_,$(INSTALL_PREFIX)).txt
install: deps
	@if [ -n "$(PREFIX)" ]; then \
	  $(CONFIGURE) --set $(BUILD) $(PLAIN_OPTIONS) -DCMAKE_INSTALL_PREFIX="$(INSTALL_PREFIX)" -DVOK_FREI0R_DIR="$(INSTALL_PREFIX)/lib/frei0r-1" \
	    -DVOK_GST_PLUGIN_DIR="$(INSTALL_PREFIX)/lib/gstreamer-1.0" -DVOK_MLT_DATA_DIR="$(INSTALL_PREFIX)/share/mlt-7" \
	    -DVOK_OBS_PLUGIN_DIR="$(INSTALL_PREFIX)/lib/obs-plugins" -DVOK_OBS_DATA_DIR="$(INSTALL_PREFIX)/share/obs/obs-plugins/vokflag-obs"; \
	else \
	  $(CONFIGURE) --set $(BUILD) $(PLAIN_OPTIONS) -DCMAKE_INSTALL_PREFIX="$(HOME)/.local" -DVOK_FREI0R_DIR="$(HOME)/.frei0r-1/lib" \
	    -DVOK_GST_PLUGIN_DIR="$(HOME)/.local/share/gstreamer-1.0/plugins" -DVOK_MLT_DATA_DIR="$(HOME)/.local/share/mlt-7" \
	    -DVOK_OBS_PLUGIN_DIR="$(OBS_USER_PLUGIN)/bin/64bit" -DVOK_OBS_DATA_DIR="$(OBS_USER_PLUGIN)/data"; \
	fi
	cmake --build $(BUILD) -j $(JOBS)
	tools/install-recorded $(BUILD) "$(INSTALL_RECORD)"

# make uninstall [PREFIX=...]: removes what make install put there (and in
# the plug-ins' folder) from this build folder, and nothing else
# (tools/uninstall).
uninstall:
	@tools/uninstall "$(INSTALL_PREFIX)" "$(INSTALL_RECORD)" "$(INSTALL_RECORD).dirs"

# make deb: the Debian packages (debian/), built with dpkg-buildpackage in a
# folder of their own (tools/make-deb); prints the packages' paths.
deb: deps
	@tools/make-deb $(DEB_BUILD) $(JOBS)

# make piuparts: the packages of make deb tested in clean Debian 12 chroots
# made from this machine's Debian mirror (tools/piuparts): piuparts for the
# set and for each package, then each package a headless host takes
# installed alone, which must bring no GTK and work in its host. Needs
# root; not part of make test, for the chroots' downloads and time.
piuparts: deb
	@tools/piuparts $(DEB_BUILD)

# make reproducible: the packages built twice from clean copies of the
# source at two different paths, which must come out byte for byte the same
# (tools/check-reproducible, in build-repro/). Two whole package builds: not
# part of make test.
REPRO_BUILD ?= build-repro
reproducible: deps
	@tools/check-reproducible $(REPRO_BUILD) $(JOBS)

clean:
	rm -rf $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(REPRO_BUILD)
	@if [ -d "$(BUILD)" ]; then \
	  find "$(BUILD)" -mindepth 1 -maxdepth 1 ! -name install-records -exec rm -rf {} +; \
	  rmdir "$(BUILD)" 2>/dev/null || true; \
	fi
