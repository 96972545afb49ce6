# The front door. CMake and Ninja do the work.
#
#   make run        build, and boot the virtual board
#   make test       build, check the format and run every test
#   make warnings   build the host program and its tests with clang too, whose warnings fail the build
#   make firmware   write build/firmware/code.fd and flash.fd
#   make references renew the pictures that the screen tests compare with
#   make screenshots renew the README's pictures in docs/screenshots
#   make bench      measure speed, size and memory, and print the figures beside their targets
#   make fuzz       run each fuzz target for a minute
#   make format     format the C++ and Python sources
#
#   make host-test FILTER='Format.*'    some of the host tests
#   make vm-test FILTER=password        some of the tests in the virtual machine
#   make bench FILTER=forms             some of the benchmarks
#   make fuzz TARGET=bmp SECONDS=600    one fuzz target, for longer

PYTHON := /usr/bin/python3
PYTEST := $(PYTHON) -m pytest
NINJA := ninja -C build
CXX_SOURCES = $(shell find $(wildcard src virtual-board tests tools) -name '*.cpp' -o -name '*.h')
PYTHON_SOURCES = $(wildcard tools tests tools/vm tools/screenshots)
TARGET = $(patsubst tests/fuzz/%_fuzz.cpp,%,$(wildcard tests/fuzz/*_fuzz.cpp))
SECONDS = 60

.PHONY: all packages firmware run test warnings host-test references screenshots tools-test vm-test bench fuzz format check-format clean
.NOTPARALLEL:

all: build/build.ninja
	@$(NINJA)

packages:
	@tools/install-packages $$(sed 's/#.*//' packages.txt)

build/build.ninja: | packages
	@cmake -S . -B build -G Ninja --log-level=WARNING

firmware: build/build.ninja
	@$(NINJA) firmware

run: firmware
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),@tools/install-packages qemu-system-gui)
	tools/vm

test: check-format all warnings host-test tools-test vm-test

host-test: build/build.ninja
	@$(NINJA) host-tests
	@build/host-tests $(if $(FILTER),--gtest_filter='$(FILTER)')

build/clang/build.ninja: | packages
	@cmake -S . -B $(@D) -G Ninja --log-level=WARNING -DHOST_BUILD=warnings -DCMAKE_CXX_COMPILER=clang++

warnings: build/clang/build.ninja
	@ninja -C build/clang host-tests

references: export KOVA_RENEW_REFERENCES = 1
references: host-test

screenshots: all
	tools/screenshots

# The layering test reads the host program's objects.
tools-test: build/build.ninja
	@$(NINJA) host-program
	@$(PYTEST) tests/tools

# One virtual board per processor this run may use: nproc honours the CPU affinity, pytest's own count does not.
vm-test: all
	@$(PYTEST) tests/vm -n $(shell nproc) $(if $(FILTER),-k '$(FILTER)')

build/bench/build.ninja: | packages
	@cmake -S . -B $(@D) -G Ninja --log-level=WARNING -DHOST_BUILD=bench

bench: all build/bench/build.ninja
	@ninja -C build/bench benchmarks
	@PYTHONPATH=tools $(PYTHON) -B -m kova.bench build/bench $(FILTER)

build/fuzz/build.ninja: | packages
	@tools/install-packages clang libclang-rt-dev llvm
	@cmake -S . -B $(@D) -G Ninja --log-level=WARNING -DHOST_BUILD=fuzz -DCMAKE_CXX_COMPILER=clang++

fuzz: $(addprefix fuzz-,$(TARGET))

# New inputs collect in build/fuzz/corpus. One that finds a fault is left in build/fuzz, and belongs in tests/fuzz/corpus.
# The build adds seeds of its own in build/fuzz/fuzz-seeds: the forms of OVMF's drivers.
fuzz-%: build/fuzz/build.ninja
	@ninja -C build/fuzz $@
	@mkdir -p build/fuzz/corpus/$*
	build/fuzz/$@ -max_total_time=$(SECONDS) -timeout=10 -artifact_prefix=build/fuzz/$*- -verbosity=0 \
	  -print_funcs=0 -print_final_stats=1 build/fuzz/corpus/$* tests/fuzz/corpus/$* \
	  $$(ls -d build/fuzz/fuzz-seeds/$* 2>/dev/null)

format: packages
	@clang-format -i $(CXX_SOURCES)
	@$(PYTHON) -m black --quiet $(PYTHON_SOURCES)

check-format: packages
	@clang-format --dry-run --Werror $(CXX_SOURCES)
	@$(PYTHON) -m black --quiet --diff --check $(PYTHON_SOURCES)

clean:
	rm -rf build
