# Thin front for CMake. The README's two commands: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= 0
JOBS ?= $(shell nproc)
ARGS ?=

ifeq ($(SANITIZE),1)
  BUILD_DIR := build/asan
  BUILD_TYPE := Debug
endif

.PHONY: setup configure build run test bench fuzz fuzz-smoke clean

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSANITIZE=$(if $(filter 1,$(SANITIZE)),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/dist/talvon $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Each bench/<name>.cpp is one benchmark program, built as $(BUILD_DIR)/bench/<name>; stop at the first that fails.
bench: build
	@set -e; for src in bench/*.cpp; do b=$(BUILD_DIR)/bench/$$(basename $$src .cpp); echo "== $$b"; "$$b"; done

FUZZ_DIR ?= build/fuzz
fuzz: setup
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each fuzz target for 60 s from its seeds in fuzz/corpus; not part of make test.
fuzz-smoke: fuzz
	@scripts/fuzz.sh $(FUZZ_DIR) 60

clean:
	rm -rf build
