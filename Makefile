# Front door over CMake. `make play` starts the engine in run/, `make test` runs every test.
BUILD ?= build
BUILD32 ?= build32
JOBS ?= $(shell nproc)

.PHONY: all deps build build32 play test test32 sanitize bench clean

all: build

deps:
	@tools/install_deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build32: deps
	@cmake -S . -B $(BUILD32) -DCMAKE_BUILD_TYPE=Release -DVORLANE_M32=ON > /dev/null
	@cmake --build $(BUILD32) -j $(JOBS)

play: build
	@tools/prepare_run.sh $(BUILD)
	@cd run && exec ../$(BUILD)/vorlane

test: build
	@tools/prepare_run.sh $(BUILD) > /dev/null
	@cd $(BUILD) && ctest --output-on-failure

test32: build32
	@cd $(BUILD32) && ctest --output-on-failure -L unit

sanitize: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORLANE_SANITIZE=address,undefined > /dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure

bench: build
	@for b in bench/*.sh; do [ -x "$$b" ] && "$$b" $(BUILD); done; true

clean:
	rm -rf $(BUILD) $(BUILD32) build-asan
