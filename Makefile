# Developer entry points. Each target first installs the Debian packages it needs
# (scripts/ensure-packages does nothing when they are present), then drives CMake.

BUILD_DIR := build
PRESET    := default
# Warnings are errors in CI (which sets CI); locally they stay warnings.
WERROR    ?= $(if $(CI),ON,OFF)

# Packages for building and running the program.
RUN_PACKAGES  := cmake ninja-build g++ libglut-dev libgl-dev libgl1-mesa-dri
# Added for the tests: GoogleTest, an X server with key injection for the end-to-end tests,
# and pkg-config for the test of vantrel.pc.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev xvfb xauth x11-utils xdotool pkg-config
# Added for the benchmarks: Google Benchmark and the peer library they compare against.
BENCH_PACKAGES := $(TEST_PACKAGES) libbenchmark-dev libglm-dev

CONFIGURE = cmake --preset $(PRESET) -DVANTREL_WERROR=$(WERROR)

# Benchmark repetitions run interleaved in random order, so that ours and the peer meet the same moments of a
# shared machine; the ratio table takes the median of each.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
              --benchmark_display_aggregates_only=true

.PHONY: all build run test bench clean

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
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2

bench:
	scripts/ensure-packages $(BENCH_PACKAGES)
	$(CONFIGURE)
	cmake --build $(BUILD_DIR)
	$(BUILD_DIR)/bench/vantrel_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR)
