# The two everyday commands:
#   make run    build only what ORB21 needs to start (the program, the tools that make its
#               sample data, the ready directory) and start it there on its default display
#   make test   build everything and run all tests
#   make test CMAKE_FLAGS=-DORB21_WERROR=ON   the same, configured with the given cache settings
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The longest tests mostly wait on daemons, terminals and the clock, so make test runs twice as
# many at once as there are cores (on 2 cores: 54 s against 102 s, all passing).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
CMAKE_FLAGS ?=

.PHONY: all deps configure build ready run test asan-test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ] || [ -n "$(CMAKE_FLAGS)" ]; then \
	  cmake --preset default $(CMAKE_FLAGS) >/dev/null; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The ready directory without the tests and benchmarks.
ready: configure
	cmake --build $(BUILD) -j $(JOBS) --target ready

run: ready
	cd $(BUILD)/ready && ./orb21

test: build
	ctest --test-dir $(BUILD) -j $(TEST_JOBS) --output-on-failure

asan-test: deps
	@if [ ! -f build-asan/build.ninja ] || [ -n "$(CMAKE_FLAGS)" ]; then \
	  cmake --preset asan $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done; true
	@bash bench/track/realtime_cpu.sh $(BUILD) 10

clean:
	rm -rf build build-asan build-fuzz
