# Front door of the build. Everything lands in build/ (build-asan/ for the sanitizer run).
# Each target first lets scripts/bootstrap install what it needs and is missing.
BUILD   ?= build
ASAN    ?= build-asan
FUZZ    ?= build-fuzz
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
# WERROR=ON makes every compiler warning an error, as CI builds (.ci/run); an ordinary build
# only shows them. A build folder set up the other way is configured again.
WERROR  ?= OFF
DEMO    ?= run

MAKEFLAGS += --no-print-directory

# A configure counts as done only once it has succeeded: the stamp is made last, so a
# configure that failed (a package missing) runs again on the next make instead of leaving
# a cache behind that looks finished.
STAMP := mox-configured.stamp

.PHONY: all configure programs configure-programs test sanitize install uninstall package \
        run fuzz bench format format-check clean

# Everything, the tests and benchmarks included.
all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@scripts/bootstrap test bench
	@if [ ! -f $(BUILD)/$(STAMP) ] || ! grep -qx 'MOX_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt \
	    || ! grep -qx 'MOX_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt; then \
	  rm -f $(BUILD)/$(STAMP); \
	  cmake -S . -B $(BUILD) -DMOX_TESTS=ON -DMOX_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	    && touch $(BUILD)/$(STAMP); \
	fi

# The two programs alone: no GoogleTest, no tmux. A build/ that is already set up for the
# tests keeps its settings.
programs: configure-programs
	cmake --build $(BUILD) -j $(JOBS) --target moxsetup doorlink

configure-programs:
	@scripts/bootstrap build
	@if [ ! -f $(BUILD)/$(STAMP) ]; then \
	  cmake -S . -B $(BUILD) -DMOX_TESTS=OFF -DMOX_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	    && touch $(BUILD)/$(STAMP); \
	elif ! grep -qx 'MOX_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt; then \
	  rm -f $(BUILD)/$(STAMP); \
	  cmake -S . -B $(BUILD) -DMOX_WERROR=$(WERROR) && touch $(BUILD)/$(STAMP); \
	fi

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize:
	@scripts/bootstrap test
	@if [ ! -f $(ASAN)/$(STAMP) ] || ! grep -qx 'MOX_WERROR:BOOL=$(WERROR)' $(ASAN)/CMakeCache.txt; then \
	  rm -f $(ASAN)/$(STAMP); \
	  cmake -S . -B $(ASAN) -DMOX_SANITIZE=ON -DMOX_BENCH=OFF -DMOX_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug \
	    && touch $(ASAN)/$(STAMP); \
	fi
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# cmake --install records every file it puts in place in install_manifest.txt, which is
# what uninstall takes away again (give it the DESTDIR of the install). The manifest ends
# without a newline, hence the test of the last line.
install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@if [ ! -f $(BUILD)/install_manifest.txt ]; then \
	  echo "nothing to uninstall: no $(BUILD)/install_manifest.txt"; \
	else \
	  while IFS= read -r file || [ -n "$$file" ]; do \
	    if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then \
	      echo "-- Removing: $(DESTDIR)$$file"; rm -f "$(DESTDIR)$$file" || exit 1; \
	    fi; \
	  done < $(BUILD)/install_manifest.txt && rm -f $(BUILD)/install_manifest.txt; \
	fi

package: programs
	@scripts/bootstrap package
	cd $(BUILD) && cpack -G DEB

# moxsetup in the demo tree: a drive C whose BBS folder holds the programs that the default
# settings name, so that a first save finds them all and creates the bad-files folder.
run: programs
	@scripts/demo-tree $(DEMO)
	@cd $(DEMO) && MOXSETUP_DRIVE_C="$${MOXSETUP_DRIVE_C-$(abspath $(DEMO))/c}" $(abspath $(BUILD))/moxsetup

fuzz:
	@scripts/bootstrap fuzz
	@if [ ! -f $(FUZZ)/$(STAMP) ] || ! grep -qx 'MOX_WERROR:BOOL=$(WERROR)' $(FUZZ)/CMakeCache.txt; then \
	  rm -f $(FUZZ)/$(STAMP); \
	  CXX=clang++ cmake -S . -B $(FUZZ) -DMOX_FUZZ=ON -DMOX_TESTS=OFF -DMOX_BENCH=OFF -DMOX_WERROR=$(WERROR) \
	    -DCMAKE_BUILD_TYPE=Debug && touch $(FUZZ)/$(STAMP); \
	fi
	cmake --build $(FUZZ) -j $(JOBS)
	@for f in config_fuzz key_decoder_fuzz; do \
	  mkdir -p $(FUZZ)/corpus/$$f && \
	  $(FUZZ)/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) $(FUZZ)/corpus/$$f || exit 1; \
	done

bench: all
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Our C++ sources, the files that format and format-check work on.
FORMAT_FILES = find pc host screen devices forms setup launcher tests bench -name '*.cpp' -o -name '*.h'

format:
	@scripts/bootstrap format
	$(FORMAT_FILES) | xargs clang-format -i

# Changes nothing; fails, naming each place, where a file is not as format would leave it.
format-check:
	@scripts/bootstrap format
	$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
