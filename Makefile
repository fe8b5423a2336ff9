# Plinvoro: `make run` and `make test` are all a fresh machine needs.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
export TZ := Asia/Tokyo
# The Node.js that scripts/setup installs here when the system's is too old comes first.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: all setup web host run test layers test-host test-web test-e2e test-smoke bench clean

all: host

setup:
	@scripts/setup

web: setup
	npx vite build --logLevel warn

# The host embeds dist/, so the page is built first.
host: web
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: host
	@if [[ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]]; then exec ./$(BUILD)/plinvoro; \
	else exec ./$(BUILD)/plinvoro --serve; fi

test: host
	npx tsc --noEmit -p tsconfig.json
	$(MAKE) --no-print-directory layers
	$(MAKE) --no-print-directory test-host test-web test-e2e test-smoke

# Import layering of the page (.dependency-cruiser.cjs).
layers: setup
	npx depcruise web --config .dependency-cruiser.cjs

test-host:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

test-web:
	PLINVORO_BIN=$(CURDIR)/$(BUILD)/plinvoro npx vitest run

test-e2e:
	PLINVORO_BIN=$(CURDIR)/$(BUILD)/plinvoro npx vitest run --config vitest.e2e.config.ts --passWithNoTests

test-smoke:
	@if [[ -x tests/smoke/run ]]; then PLINVORO_BIN=$(CURDIR)/$(BUILD)/plinvoro tests/smoke/run; fi

bench: host
	@if [[ -x tests/bench/run ]]; then PLINVORO_BIN=$(CURDIR)/$(BUILD)/plinvoro tests/bench/run; fi

# Long runs of the import fuzzing and the kill -9 trials that `make test` runs a few of.
soak: host
	PLINVORO_BIN=$(CURDIR)/$(BUILD)/plinvoro PLINVORO_FUZZ_FILES=3000 PLINVORO_KILL_TRIALS=300 \
	  npx vitest run --disableConsoleIntercept tests/web/data/projectFileFuzz.test.ts tests/web/data/killTrials.test.ts
	PLINVORO_SWAP_ROUNDS=20000 $(BUILD)/tests/host/host_tests --gtest_filter='FsSwapRace.*'

clean:
	rm -rf $(BUILD) dist
