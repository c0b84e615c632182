# Front door of the build. Everything lands in build/ (build-asan/ for the sanitizer run).
BUILD   ?= build
ASAN    ?= build-asan
FUZZ    ?= build-fuzz
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all configure test sanitize install run fuzz bench format clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize:
	@test -f $(ASAN)/CMakeCache.txt || cmake -S . -B $(ASAN) -DMOX_SANITIZE=ON -DMOX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

run: all
	@mkdir -p run
	cd run && ../$(BUILD)/moxsetup

fuzz:
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++"; exit 1; }
	@test -f $(FUZZ)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ) -DMOX_FUZZ=ON -DMOX_TESTS=OFF -DMOX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(FUZZ) -j $(JOBS)
	@for f in config_fuzz key_decoder_fuzz; do \
	  mkdir -p $(FUZZ)/corpus/$$f && \
	  $(FUZZ)/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) $(FUZZ)/corpus/$$f || exit 1; \
	done

bench: all
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

format:
	find pc screen devices forms setup launcher tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
