# Front door: `make run` starts Tarnwick, `make test` runs every test.
# Both install missing Debian packages first and build incrementally.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTARNWICK_WERROR=ON
# CI's normal build compiles the benchmarks too, so that one that stops building fails CI.
ifeq ($(PRESET),default)
CMAKE_FLAGS += -DTARNWICK_BUILD_BENCH=ON
endif
endif

.PHONY: all deps configure build run test test-asan test-tsan package bench fuzz analyse clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@bash scripts/run-window.sh $(BUILD_DIR)/bin/tarnwick

test: build
	@ctest --preset $(PRESET)

# The Debian package tarnwick_<version>_<arch>.deb, written into $(BUILD_DIR).
package: build
	@cmake --build --preset $(PRESET) --target package

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

test-tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

# Builds the optimised benchmarks (no tests) and runs every one, printing its table.
bench: deps
	@cmake --preset bench -DTARNWICK_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset bench
	@for b in build/bench/benchmarks/*; do \
		[ -x "$$b" ] || continue; echo "== $$b"; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

# Each libFuzzer target for FUZZ_SECONDS (default 60), built with clang into build/fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh clang libclang-rt-14-dev
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

# clang-tidy with the checks of .clang-tidy over the sources of the $(PRESET) build.
analyse: build
	@bash scripts/install-deps.sh clang-tidy
	@bash scripts/analyse.sh $(BUILD_DIR)

clean:
	rm -rf build
