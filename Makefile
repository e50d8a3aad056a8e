# Front door over CMake. `make play` starts the engine in run/, `make test` runs every test,
# `make bench` every benchmark.
BUILD ?= build
BUILD32 ?= build32
BUILD_TSAN ?= build-tsan
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_MPI ?= build-mpi
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
JOBS ?= $(shell n=$$(nproc 2> /dev/null || echo 2); [ $$n -gt 4 ] && n=4; echo $$n)
MAKEFLAGS += --no-print-directory

.PHONY: all deps deps-test build build-all build-tests build32 play test test32 sanitize tsan fuzz bench install-files install deb cluster test-cluster clean

all: build

deps:
	@tools/install_deps.sh build

deps-test:
	@tools/install_deps.sh test

# What play needs: the engine, the bitbase library and its generator. The build output
# goes to stderr: `make -s play` is what a GUI may start, and its standard output is the
# protocol.
build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target vorlane knotlib knotlib-gen >&2

# Everything, the benchmark programs included (the tests too when GoogleTest is there).
build-all: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-tests: deps-test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build32: deps-test
	@cmake -S . -B $(BUILD32) -DCMAKE_BUILD_TYPE=Release -DVORLANE_M32=ON > /dev/null
	@cmake --build $(BUILD32) -j $(JOBS)

play: build
	@tools/prepare_run.sh $(BUILD) >&2
	@cd run && exec $(abspath $(BUILD))/vorlane

test: build-tests
	@tools/prepare_run.sh $(BUILD) > /dev/null
	@cd $(BUILD) && ctest --output-on-failure

test32: build32
	@cd $(BUILD32) && ctest --output-on-failure -L unit

# The cluster build (MPI, with mpicxx): build-mpi/vorlane, started as
# `mpirun -np N build-mpi/vorlane` in run/.
cluster:
	@tools/install_deps.sh build mpi
	@cmake -S . -B $(BUILD_MPI) -DCMAKE_BUILD_TYPE=Release -DVORLANE_MPI=ON -DCMAKE_CXX_COMPILER=mpicxx > /dev/null
	@cmake --build $(BUILD_MPI) -j $(JOBS) --target vorlane knotlib knotlib-gen >&2

# The cluster build's tests: every test of make test on the cluster build started alone
# (the ordinary engine), then its own tests, both dialogues over two processes on tcp.
test-cluster: deps-test cluster
	@cmake --build $(BUILD_MPI) -j $(JOBS)
	@tools/prepare_run.sh $(BUILD_MPI) > /dev/null
	@cd $(BUILD_MPI) && ctest --output-on-failure

# Tables that cannot be had are refused by the engine, so the allocator answers null
# instead of stopping the run.
sanitize: deps-test
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVORLANE_SANITIZE=address,undefined > /dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ASAN_OPTIONS=allocator_may_return_null=1 ctest --output-on-failure

# ThreadSanitizer: the bitbase loader thread, concurrent probes and table stores.
tsan: deps-test
	@cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_SANITIZE=thread > /dev/null
	@cmake --build $(BUILD_TSAN) -j $(JOBS)
	@cd $(BUILD_TSAN) && TSAN_OPTIONS=halt_on_error=1:allocator_may_return_null=1 ctest --output-on-failure

# libFuzzer targets (clang), each run FUZZ_SECONDS from its seed corpus in fuzz/corpus/.
fuzz: deps-test
	@cmake -S fuzz -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ > /dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# Every benchmark runs; those that fail are named at the end and make fails.
bench: build-all
	@failed=""; \
	for b in bench/*.sh; do \
	  [ -x "$$b" ] || continue; \
	  "$$b" $(BUILD) || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then echo "bench: failed:$$failed" >&2; exit 1; fi

# What install and deb put beside the engine: the book and the bitbases of run/, the
# compressed man page and changelog.
install-files: build
	@tools/prepare_run.sh $(BUILD) >&2
	@cmake --build $(BUILD) -j $(JOBS) --target vorlane_docs >&2

# The engine in PREFIX/games, its data in PREFIX/share/games/vorlane (DESTDIR: a staging
# directory in front of both). The book and the bitbases come from run/.
install: install-files
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The same installation under /usr as build/vorlane_VERSION_ARCH.deb.
deb: install-files
	@tools/install_deps.sh deb
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD32) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ) $(BUILD_MPI)
