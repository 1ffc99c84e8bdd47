# The two everyday commands:
#   make run    build ORB21 and start it on its default display, in the ready directory
#   make test   build everything and run all tests
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test asan-test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset default >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/ready && ./orb21

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

asan-test: deps
	@test -f build-asan/build.ninja || cmake --preset asan >/dev/null
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done; true
	@bash bench/track/realtime_cpu.sh $(BUILD) 10

clean:
	rm -rf build build-asan build-fuzz
