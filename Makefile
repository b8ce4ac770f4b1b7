# Developer entry points. Each target first installs the Debian packages it needs
# (scripts/ensure-packages does nothing when they are present), then drives CMake.

BUILD_DIR := build
PRESET    := default
# Warnings are errors in CI (which sets CI); locally they stay warnings.
WERROR    ?= $(if $(CI),ON,OFF)

# Packages for building and running the program.
RUN_PACKAGES  := cmake ninja-build g++ libglut-dev libgl-dev libgl1-mesa-dri
# Added for the tests: GoogleTest, an X server with key injection for the end-to-end tests
# (Xlib, XTest and libpng for their screenshots), and pkg-config for the test of vantrel.pc.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev xvfb xauth x11-utils xdotool pkg-config \
                 libx11-dev libxtst-dev libpng-dev
# Added for the benchmarks: Google Benchmark and the peer library they compare against.
BENCH_PACKAGES := $(TEST_PACKAGES) libbenchmark-dev libglm-dev
# Added for the sanitizer build and the fuzzers: clang with its sanitizer and libFuzzer runtimes,
# and the symbolizer that turns their reports into file and line.
SANITIZE_PACKAGES := $(TEST_PACKAGES) clang libclang-rt-14-dev llvm
# Added for the memory check.
VALGRIND_PACKAGES := $(TEST_PACKAGES) valgrind

# Seconds that `make fuzz` gives each fuzz target.
FUZZ_SECONDS ?= 60

CONFIGURE = cmake --preset $(PRESET) -DVANTREL_WERROR=$(WERROR)

# Benchmark repetitions run interleaved in random order, so that ours and the peer meet the same moments of a
# shared machine; the ratio table takes the median of each.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
              --benchmark_display_aggregates_only=true

.PHONY: all build run test test-sanitize fuzz test-valgrind bench bench-build bench-viewer clean

all: build

build:
	scripts/ensure-packages $(RUN_PACKAGES)
	$(CONFIGURE)
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/viewer/vantrel

test:
	scripts/ensure-packages $(TEST_PACKAGES)
	$(CONFIGURE)
	cmake --build $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j 2

bench-build:
	scripts/ensure-packages $(BENCH_PACKAGES)
	$(CONFIGURE)
	cmake --build $(BUILD_DIR)

# Our libraries beside their peers, with the table of ratios ours/peer.
bench: bench-build
	$(BUILD_DIR)/bench/vantrel_bench $(BENCH_ARGS)

# The program itself under Xvfb: frames a second, frame intervals, processor time animating and paused.
bench-viewer: bench-build
	scripts/bench-viewer $(BUILD_DIR)

# The whole test suite built with clang++ as C++20 under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	scripts/ensure-packages $(SANITIZE_PACKAGES)
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# Each libFuzzer target for FUZZ_SECONDS, starting from the seed corpus in fuzz/corpus/.
fuzz:
	scripts/ensure-packages $(SANITIZE_PACKAGES)
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The test suite under valgrind memcheck: any memory error or definite leak fails the test.
test-valgrind:
	scripts/ensure-packages $(VALGRIND_PACKAGES)
	cmake --preset valgrind
	cmake --build --preset valgrind
	ctest --preset valgrind

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz build-valgrind
