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

.PHONY: setup configure build run test bench soak fuzz fuzz-smoke clean package install docs-pictures format format-check web web-serve

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSANITIZE=$(if $(filter 1,$(SANITIZE)),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds only the runnable tree, not the tests and benchmarks.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target runtime
	$(BUILD_DIR)/dist/talvon $(ARGS)

# The web player's tests need it built: where emscripten is installed, it is.
test: build
	@if command -v em++ >/dev/null; then $(MAKE) --no-print-directory web; fi
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# build/talvon_VERSION_ARCH.deb; `apt-get install ./build/talvon_*.deb` installs it with what it needs.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null && ls $$(pwd)/talvon_*.deb

# The manual's pictures and printed texts (docs/pictures/examples, docs/pictures/tutorial, docs/*/*.txt),
# made again by running its examples as their test does.
docs-pictures: build
	@TALVON_REMAKE_MANUAL=1 $(BUILD_DIR)/tests/e2e_tests --gtest_filter='ManualExamples.*' && echo "the manual's pictures and texts are made again in docs/"

# The web player in $(BUILD_DIR)/web: the core compiled by Debian's emscripten (its tools need Debian's
# node modules) in $(BUILD_DIR)/web-build, after the native tree it takes its system files, games and
# talvon-tool from; the demo and the reference packed in games/.
EMSCRIPTEN_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
WEB_BUILD_DIR := $(BUILD_DIR)/web-build
WEB_GAMES := demo reference
web: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target runtime talvon-tool
	@NODE_PATH=/usr/share/nodejs cmake -S web -B $(WEB_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DNATIVE_DIST=$(abspath $(BUILD_DIR))/dist >/dev/null || exit 1
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD_DIR) -j $(JOBS)
	@rm -rf $(BUILD_DIR)/web && mkdir -p $(BUILD_DIR)/web/games
	@for game in $(WEB_GAMES); do \
	  $(BUILD_DIR)/dist/talvon-tool pack $(BUILD_DIR)/dist/games/$$game $(BUILD_DIR)/web/games/$$game.talvon >/dev/null || exit 1; \
	done
	@node web/assemble.mjs $(BUILD_DIR)/web $(WEB_BUILD_DIR) && echo "the web player is in $(BUILD_DIR)/web"

# Serves build/web (make web builds it) on http://127.0.0.1:$(WEB_PORT)/ with the headers that make the
# page cross-origin isolated.
WEB_PORT ?= 8080
web-serve: setup
	@node web/serve.mjs --port $(WEB_PORT) $(BUILD_DIR)/web

# Installs under PREFIX (and DESTDIR, for staging), as the package does under /usr.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Each bench/<name>.cpp is one benchmark program, built as $(BUILD_DIR)/bench/<name>. `make bench` runs
# all but the long runs, each within about 20 s, and ends with one table of their figures beside their
# peers and limits; `make soak` runs the long ones (bench/run.sh).
SOAK_BENCHES := soak save_kill script_memory
# bench/<name>.mjs is one of node, run where emscripten builds the web player it measures.
BENCHES := $(filter-out $(SOAK_BENCHES),$(basename $(notdir $(wildcard bench/*.cpp))))
WEB_BENCHES := $(basename $(notdir $(wildcard bench/*.mjs)))
bench: build
	@if command -v em++ >/dev/null; then $(MAKE) --no-print-directory web; fi
	@bench/run.sh $(BUILD_DIR) $(BENCHES) $(if $(shell command -v em++),$(WEB_BENCHES))

soak: build
	@bench/run.sh $(BUILD_DIR) $(SOAK_BENCHES)

FUZZ_DIR ?= build/fuzz
fuzz: setup
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each fuzz target for 60 s from its seeds in fuzz/corpus; not part of make test.
fuzz-smoke: fuzz
	@scripts/fuzz.sh $(FUZZ_DIR) 60

# The C++ sources in the style .clang-format describes: format-check fails on
# a file that isn't (CI runs it), format rewrites them.
FORMATTED = $(shell git ls-files '*.cpp' '*.h')
format-check: setup
	@clang-format --dry-run --Werror $(FORMATTED) && echo "every C++ file is formatted"

format: setup
	@clang-format -i $(FORMATTED)

clean:
	rm -rf build
