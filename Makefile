# Front door of the build. Everything lands in build/ (build-asan/ for the sanitizer run).
# Each target first lets scripts/bootstrap install what it needs and is missing.
BUILD   ?= build
ASAN    ?= build-asan
FUZZ    ?= build-fuzz
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
# Workers each fuzzer runs side by side (libFuzzer's -jobs and -workers); with more than one,
# each worker's output goes to a log under $(FUZZ)/logs/.
FUZZ_JOBS ?= 1
FUZZERS := config_fuzz key_decoder_fuzz emulator_config_fuzz command_line_fuzz
# WERROR=ON makes every compiler warning an error, as CI builds (.ci/run); an ordinary build
# only shows them. A build folder set up the other way is configured again.
WERROR  ?= OFF
DEMO    ?= run

MAKEFLAGS += --no-print-directory

# The command that scripts/bootstrap tells the user to run again when it stops: the one the
# user ran (.ci/run names itself).
export MOX_COMMAND ?= $(strip make $(MAKECMDGOALS))

# A configure counts as done only once it has succeeded: the stamp is made last, so a
# configure that failed (a package missing) runs again on the next make instead of leaving
# a cache behind that looks finished.
STAMP := mox-configured.stamp

.PHONY: all configure programs configure-programs test stress sanitize install uninstall \
        package run fuzz bench matrix format format-check names-check clean

# Everything, the tests and benchmarks included.
all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@scripts/bootstrap test bench package
	@if [ ! -f $(BUILD)/$(STAMP) ] || ! grep -qx 'MOX_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt \
	    || ! grep -qx 'MOX_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt; then \
	  rm -f $(BUILD)/$(STAMP); \
	  cmake -S . -B $(BUILD) -DMOX_TESTS=ON -DMOX_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	    && touch $(BUILD)/$(STAMP); \
	fi

# The two programs alone: no GoogleTest, no tmux. A build/ that is already set up for the
# tests keeps its settings.
programs: configure-programs
	cmake --build $(BUILD) -j $(JOBS) --target moxsetup doorlink manual_pages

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

# The whole suite STRESS_RUNS times over (20 unless said), in parallel, while stress-ng keeps
# every core busy: one line for each run, and a failure when any run failed.
STRESS_RUNS ?= 20
stress: all
	@scripts/bootstrap stress
	@scripts/stress-runs $(BUILD) $(STRESS_RUNS) $(JOBS)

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

# The install keeps its own record of the files and the folders it made (scripts/install-tree),
# which make package and any other install into the tree leave alone; make uninstall takes
# them away again (give it the DESTDIR of the install).
install: programs
	@scripts/install-tree install $(BUILD) $(PREFIX)

uninstall:
	@scripts/install-tree uninstall $(BUILD)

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
	@for f in $(FUZZERS); do \
	  corpus=$(abspath $(FUZZ))/corpus/$$f; logs=$(abspath $(FUZZ))/logs/$$f; \
	  mkdir -p $$corpus $$logs || exit 1; \
	  dict=; [ -f tests/fuzz/$$f.dict ] && dict=-dict=$(abspath tests/fuzz)/$$f.dict; \
	  echo "== $$f: $(FUZZ_SECONDS) s, $(FUZZ_JOBS) worker(s)"; \
	  if [ "$(FUZZ_JOBS)" -gt 1 ]; then \
	    ( cd $$logs && $(abspath $(FUZZ))/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) \
	        -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) -print_final_stats=1 $$dict $$corpus \
	        > $$logs/run.log 2>&1 ); status=$$?; \
	    grep -h -E 'DONE|stat::(number_of_executed_units|average_exec_per_sec)' $$logs/fuzz-*.log; \
	    if [ $$status -ne 0 ]; then tail -n 40 $$logs/fuzz-*.log; exit 1; fi; \
	  else \
	    $(abspath $(FUZZ))/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      $$dict $$corpus || exit 1; \
	  fi; \
	done

# Every benchmark runs, also after one that missed its figures; the run fails if any did.
bench: all
	@failed=; for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b || failed="$$failed $${b##*/}"; done; \
	if [ -n "$$failed" ]; then echo "figures missed by:$$failed"; exit 1; fi

# The build and test matrix of scripts/matrix (clang, clang 19, Debian 13, arm64, armhf,
# s390x), each in a build folder of its own, as CI runs it; MATRIX= picks steps, e.g.
# make matrix MATRIX=arm64.
MATRIX ?=
matrix:
	@scripts/bootstrap test package matrix
	@JOBS=$(JOBS) scripts/matrix $(MATRIX)

# Our C++ sources, the files that format and format-check work on.
FORMAT_FILES = find pc host screen devices forms setup launcher tests bench -name '*.cpp' -o -name '*.h'

format:
	@scripts/bootstrap format
	$(FORMAT_FILES) | xargs clang-format -i

# Changes nothing; fails, naming each place, where a file is not as format would leave it.
format-check:
	@scripts/bootstrap format
	$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

# The members' naming (.clang-tidy) over every source of the tree, each file parsed as the
# build compiles it. Only the compile commands are needed: a configured build is taken as it
# is, with its own settings, and nothing is built.
names-check:
	@scripts/bootstrap names
	@[ -f $(BUILD)/compile_commands.json ] || $(MAKE) configure
	scripts/names-check $(BUILD) $(wildcard $(FUZZ))

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) build-clang build-clang19 build-arm64 build-armhf build-s390x
	@if [ -d build-debian13 ]; then scripts/matrix --remove-debian13; fi
