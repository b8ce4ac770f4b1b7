# Developer entry points. Each target first installs the Debian packages it needs
# (scripts/ensure-packages does nothing when they are present), then configures and builds one of the
# presets in CMakePresets.json, which also names each preset's build directory: build/ for the default
# preset, build-<preset>/ for the others.

# Warnings are errors in CI (which sets CI); locally they stay warnings.
WERROR    ?= $(if $(CI),ON,OFF)

# Packages for building and running the program.
RUN_PACKAGES  := cmake ninja-build g++ libglut-dev libgl-dev libgl1-mesa-dri
# Added for the Debian packages: dpkg-shlibdeps for the program's dependencies and dpkg-buildflags for Debian's
# compiler flags (dpkg-dev), and file, which CPack uses.
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev file
# Added for the tests: GoogleTest; the X server Xvfb for the end-to-end tests, which send keys through
# XTest and take screenshots (Xlib, XTest, libpng); pkg-config for the test of vantrel.pc; GLM, the peer
# library that the geometry tests and the benchmarks compare against; and what the test of the Debian
# packages needs besides: lintian, Debian's package checker, and man-db, whose man renders the manual page.
TEST_PACKAGES := $(PACKAGE_PACKAGES) libgtest-dev xvfb pkg-config libx11-dev libxtst-dev libpng-dev libglm-dev \
                 lintian man-db
# Added for the benchmarks: Google Benchmark, and xdotool, through which scripts/bench-viewer finds the
# program's window and sends it keys.
BENCH_PACKAGES := $(TEST_PACKAGES) libbenchmark-dev xdotool
# Added for comparing the benchmarks of two commits: git for the base's worktree, Google Benchmark's compare.py
# and the Python modules it imports.
BENCH_COMPARE_PACKAGES := $(BENCH_PACKAGES) git libbenchmark-tools python3 python3-numpy python3-scipy
# Added for the sanitizer build and the fuzzers: clang with its sanitizer and libFuzzer runtimes,
# and the symbolizer that turns their reports into file and line.
SANITIZE_PACKAGES := $(TEST_PACKAGES) clang libclang-rt-14-dev llvm
# Added for the memory check.
VALGRIND_PACKAGES := $(TEST_PACKAGES) valgrind
# For the determinism matrix: both compilers; Debian's cross compilers for aarch64, s390x, ppc64el, i686, armhf,
# riscv64 and mips64el, and qemu-user to run what they build; mingw-w64 for Windows x86-64, and wine64 to run it;
# emscripten for WebAssembly, with node (which it depends on) to run it; pkg-config for the i686 user's build.
DETERMINISM_PACKAGES := cmake ninja-build g++ clang g++-aarch64-linux-gnu g++-s390x-linux-gnu \
                        g++-powerpc64le-linux-gnu g++-i686-linux-gnu g++-arm-linux-gnueabihf g++-riscv64-linux-gnu \
                        g++-mips64el-linux-gnuabi64 qemu-user g++-mingw-w64-x86-64-posix wine64 emscripten pkg-config
# For the statistical comparison of the generators: the stream program's build, and the test suites dieharder and ent.
STATISTICS_PACKAGES := cmake ninja-build g++ dieharder ent
# For the API reference: Doxygen.
DOCS_PACKAGES := doxygen
# Added for the source checks, which see the benchmarks too, with clang++'s compile commands, and the web layer,
# with emscripten's headers.
LINT_PACKAGES := $(BENCH_PACKAGES) clang clang-format clang-tidy emscripten
# For the program in the browser: emscripten (with Debian's node, which runs its tools), and Debian's python3,
# whose http.server serves the page.
WEB_PACKAGES := cmake ninja-build emscripten nodejs python3
# Added for the test in the browser: Chromium, and the WebSocket client through which the test speaks Chromium's
# DevTools protocol.
WEB_TEST_PACKAGES := $(WEB_PACKAGES) chromium python3-websocket
# Debian's python3, the one that python3-websocket installs for (another python3 may come first on PATH).
PYTHON := /usr/bin/python3
# The port of 127.0.0.1 on which `make run-web` serves the page.
WEB_PORT ?= 8000

# Where `make install` puts the program and the libraries.
PREFIX ?= /usr/local
# The version, from project() in CMakeLists.txt, and the machine's Debian architecture, for the release files.
VERSION := $(shell sed -n 's/^project.vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
ARCH     = $(shell dpkg --print-architecture)

# What `make bench-compare` compares the working tree with (a commit, required), in how many alternating rounds, and
# which rows (a --benchmark_filter; all by default).
BASE         ?=
ROUNDS       ?= 11
BENCH_FILTER ?=

# Seconds that `make fuzz` gives each fuzz target.
FUZZ_SECONDS ?= 60

# Benchmark repetitions run interleaved in random order, so that ours and the peer meet the same moments of a
# shared machine; the ratio table takes the median of each.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
              --benchmark_display_aggregates_only=true

# What configuring a preset adds to it: WERROR for the presets that leave warnings to the Makefile
# (the sanitizer and fuzz presets make them errors themselves).
CONFIGURE_ARGS_default  = -DVANTREL_WERROR=$(WERROR)
CONFIGURE_ARGS_valgrind = -DVANTREL_WERROR=$(WERROR)
CONFIGURE_ARGS_release  = -DVANTREL_WERROR=$(WERROR)
CONFIGURE_ARGS_test-release = -DVANTREL_WERROR=$(WERROR)
CONFIGURE_ARGS_portable = -DVANTREL_WERROR=$(WERROR)
# The packages' build takes its settings from cmake/debian-package.cmake, as the package test does.
CONFIGURE_ARGS_package  = -C cmake/debian-package.cmake -DVANTREL_WERROR=$(WERROR)
CONFIGURE_ARGS_web      = -DVANTREL_WERROR=$(WERROR)

# The one rule every target builds with: install PACKAGES, configure PRESET, then build it whole or only TARGETS.
#   $(call build-preset,PRESET,PACKAGES[,TARGETS])
define build-preset
$(call configure-preset,$(1),$(2))
cmake --build --preset $(1)$(if $(3), --target $(3))
endef
# Its first half: install PACKAGES and configure PRESET.   $(call configure-preset,PRESET,PACKAGES)
define configure-preset
scripts/ensure-packages $(2)
cmake --preset $(1) $(CONFIGURE_ARGS_$(1))
endef

.PHONY: all help build run test test-release test-portable test-sanitize test-tsan test-determinism fuzz test-valgrind \
        bench bench-build bench-compare bench-viewer statistics lint docs install dist package web run-web test-web clean

all: build

help:
	@echo "make run               build the program alone and start it (needs a display)"
	@echo "make build             build the libraries, the program and the examples in build/ (also plain make)"
	@echo "make test              build and run every test, the program's end-to-end tests under Xvfb included"
	@echo "make test-release      every test again in CMake's Release build type, -O3 and NDEBUG (build-test-release/)"
	@echo "make test-portable     the libraries' tests with VANTREL_PORTABLE: the kernels' plain forms (build-portable/)"
	@echo "make lint              check the sources with clang-format (nothing is rewritten) and clang-tidy"
	@echo "make test-sanitize     every test under AddressSanitizer and UBSan, built by clang++ (build-sanitize/)"
	@echo "make test-tsan         the libraries' tests under ThreadSanitizer (build-tsan/)"
	@echo "make test-valgrind     the libraries' tests under valgrind memcheck (build-valgrind/)"
	@echo "make test-determinism  the determinism workload in every build of the matrix (build-determinism/)"
	@echo "make fuzz              each fuzz target for FUZZ_SECONDS (60) from its seeds (build-fuzz/)"
	@echo "make bench             the libraries beside GLM and <random>, with the table of ratios"
	@echo "make bench-build       build the benchmarks without running them"
	@echo "make bench-compare     BASE=<commit>: its benchmarks beside the working tree's, each row's change (ROUNDS=11)"
	@echo "make bench-viewer      the program's frames and processor time under a private Xvfb"
	@echo "make statistics        the generator's words beside minstd_rand's and mt19937's through dieharder and ent"
	@echo "make docs              the API reference from the public headers, in build-docs/html/index.html"
	@echo "make install           install a Release build under PREFIX (/usr/local; make install PREFIX=/opt/vantrel)"
	@echo "make dist              write vantrel-$(VERSION).tar.gz, the tracked files of the last commit"
	@echo "make package           write the Debian packages vantrel_$(VERSION)_$(ARCH).deb and libvantrel-dev_$(VERSION)_$(ARCH).deb"
	@echo "make web               build the program for the browser: build-web/vantrel.html with its .js and .wasm"
	@echo "                       (and build-web/orbit.html, the orbit example)"
	@echo "make run-web           build it and serve the page on http://127.0.0.1:WEB_PORT/ (8000) to open in a browser"
	@echo "make test-web          build it and test both pages in headless Chromium (keys, buttons, sizes, frame rate)"
	@echo "make clean             remove every build directory"

build:
	$(call build-preset,default,$(RUN_PACKAGES))

# Builds the program alone and starts it. Without a display it says so before building anything. The program
# ends with status 255 when q quits it, which is its normal end.
run:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: the program needs a display to open its window on, and DISPLAY is not set." >&2; \
	  echo "make run: start it from a desktop session, or under a virtual X server: xvfb-run make run" >&2; \
	  echo "make run: (xvfb-run comes with the Debian packages xvfb and xauth)" >&2; \
	  exit 1; \
	fi
	$(call build-preset,default,$(RUN_PACKAGES),vantrel)
	build/viewer/vantrel || [ $$? -eq 255 ]

test:
	$(call build-preset,default,$(TEST_PACKAGES))
	ctest --preset default --no-tests=error -j 2

# Every test again in CMake's Release build type (-O3, NDEBUG), as a user's release build compiles it; the
# assertion death tests are skipped there, saying why.
test-release:
	$(call build-preset,test-release,$(TEST_PACKAGES))
	ctest --preset test-release --no-tests=error -j 2

# The libraries' tests built with VANTREL_PORTABLE, so with the plain forms of the inline kernels (the cross product,
# the matrix products and transforms) that the browser and the cross builds without SSE2 compile, where every other
# build on x86-64 compiles the SSE2 forms. The packaging tests are left out, as in the other extra builds.
test-portable:
	$(call build-preset,portable,$(TEST_PACKAGES))
	ctest --preset portable --no-tests=error

bench-build:
	$(call build-preset,default,$(BENCH_PACKAGES))

# Our libraries beside their peers, with the table of ratios ours/peer.
bench: bench-build
	build/bench/vantrel_bench $(BENCH_ARGS)

# The benchmarks at BASE (built in a worktree in build-compare/) and at the working tree in alternating rounds, each
# row's change printed by Google Benchmark's compare.py; rows more than 5% slower after the drift of the reference
# rows (GLM, <random>, memcpy), consistently over the rounds, marked (and the status 1). CPU=<n> pins both programs.
bench-compare:
	@if [ -z "$(BASE)" ]; then echo "make bench-compare: name the commit to compare with: make bench-compare BASE=HEAD~1" >&2; exit 2; fi
	$(call build-preset,default,$(BENCH_COMPARE_PACKAGES),vantrel_bench)
	scripts/bench-compare build "$(BASE)" $(ROUNDS) "$(BENCH_FILTER)"

# The program itself under Xvfb: frames a second, frame intervals, processor time animating and paused.
bench-viewer: bench-build
	scripts/bench-viewer build

# The whole test suite built with clang++ as C++20 under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(call build-preset,sanitize,$(SANITIZE_PACKAGES))
	ctest --preset sanitize

# The libraries' tests built with clang++ as C++20 under ThreadSanitizer: a data race fails the test.
test-tsan:
	$(call build-preset,tsan,$(SANITIZE_PACKAGES))
	ctest --preset tsan

# Each libFuzzer target for FUZZ_SECONDS, starting from the seed corpus in fuzz/corpus/.
fuzz:
	$(call build-preset,fuzz,$(SANITIZE_PACKAGES))
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The test suite under valgrind memcheck: any memory error or definite leak fails the test.
test-valgrind:
	$(call build-preset,valgrind,$(VALGRIND_PACKAGES))
	ctest --preset valgrind

# The determinism workload built through CMake in every configuration of the matrix (both compilers, every build
# type, -march=native and other flags, the portable forms, seven other processors under qemu-user, Windows under
# wine64, WebAssembly under node), each in build-determinism/<configuration>/: every section must give its golden
# hash in all of them.
test-determinism:
	scripts/ensure-packages $(DETERMINISM_PACKAGES)
	scripts/determinism-matrix build-determinism -DVANTREL_WERROR=$(WERROR)

# cRandomSource's raw words, std::minstd_rand's and std::mt19937's through dieharder (every test by default; set
# DIEHARDER_ARGS for fewer) and ent, with a summary of each (docs/statistics.md has the results). Not part of make
# test: the whole of dieharder takes tens of minutes.
statistics:
	$(call build-preset,default,$(STATISTICS_PACKAGES),vantrel_random_stream)
	scripts/statistics build

# clang-format (check only) and clang-tidy over the tracked sources, with clang++'s compile commands of the
# default build (the lint preset, configured and not built, in build-lint/).
lint:
	$(call configure-preset,lint,$(LINT_PACKAGES))
	scripts/lint build-lint

# The API reference from the briefs of the two public headers (docs/Doxyfile), in build-docs/html. Under CI a
# Doxygen warning fails it.
docs:
	scripts/ensure-packages $(DOCS_PACKAGES)
	rm -rf build-docs
	VANTREL_VERSION=$(VERSION) DOXYGEN_WARN_AS_ERROR=$(if $(CI),YES,NO) doxygen docs/Doxyfile
	@echo "make docs: wrote build-docs/html/index.html"

# The program, the headers, the libraries, the CMake package and vantrel.pc under PREFIX, from a Release build
# of their own without tests (the release preset, in build-release/).
install:
	$(call build-preset,release,$(RUN_PACKAGES))
	cmake --install build-release --prefix $(PREFIX)

# The source archive vantrel-$(VERSION).tar.gz: the tracked files of the last commit, under vantrel-$(VERSION)/.
dist:
	git archive --format=tar.gz --prefix=vantrel-$(VERSION)/ --output=vantrel-$(VERSION).tar.gz HEAD
	tar -tzf vantrel-$(VERSION).tar.gz vantrel-$(VERSION)/LICENSE vantrel-$(VERSION)/CMakeLists.txt > /dev/null
	@echo "make dist: wrote vantrel-$(VERSION).tar.gz"

# The Debian packages, made by CPack from a build of their own in build-package/ (Release, under /usr, with the
# flags Debian builds with; see cmake/debian-package.cmake): vantrel_$(VERSION)_$(ARCH).deb, the program and its
# manual page, and libvantrel-dev_$(VERSION)_$(ARCH).deb, the headers, the static libraries, the CMake package
# and vantrel.pc.
DEBS = vantrel_$(VERSION)_$(ARCH).deb libvantrel-dev_$(VERSION)_$(ARCH).deb
package:
	$(call build-preset,package,$(PACKAGE_PACKAGES))
	rm -rf build-package/package
	cd build-package && cpack --config CPackConfig.cmake -B package
	cd build-package/package && cp $(DEBS) ../..
	for deb in $(DEBS); do dpkg-deb --info $$deb && dpkg-deb --contents $$deb || exit 1; done
	@echo "make package: wrote $(DEBS)"

# The program for the browser, built by emscripten from the desktop program's sources (the web preset, in
# build-web/), and the orbit example beside it (orbit.html). emscripten's tools at -O1 and above need Debian's node
# modules, which a node that is not Debian's does not find by itself.
web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web:
	$(call build-preset,web,$(WEB_PACKAGES))
	@cd build-web && for f in vantrel.wasm vantrel.js orbit.wasm orbit.js; do \
	  echo "make web: $$f $$(wc -c < $$f) bytes, $$(gzip -9 -c $$f | wc -c) gzipped"; done

# Serves the page on 127.0.0.1 until interrupted (the page does not run from file://): build-web/site/, which holds
# the pages and their programs alone, the page also as index.html.
run-web: web
	@echo "make run-web: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	cd build-web/site && $(PYTHON) -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The pages in headless Chromium, served on a free port and driven through the DevTools protocol: the program's,
# then the orbit example's.
test-web: web
	scripts/ensure-packages $(WEB_TEST_PACKAGES)
	$(PYTHON) tests/viewer_web_test.py build-web/site
	$(PYTHON) tests/orbit_web_test.py build-web/site

clean:
	rm -rf build/ build-*/
