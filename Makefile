# Front door of the build: `make run`, `make test`, `make bench`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test build-sanitize test-sanitize bench bench-scene fuzz clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The build writes the sample Data folder beside the player (<build>/Data, with the assemblies in
# Data/Managed) and the game's (<build>/Game/Data) through `VeltaData build`. With a display the
# game opens in the window backend (RECORD=FILE writes what you play as an input script); without
# one the player plays the recorded run scripts/recorded-run.txt headless and leaves its frames as
# PNG files.
RUN_FRAMES ?= $(BUILD_DIR)/frames
RECORD ?=

run: build
	@if [ -n "$$DISPLAY" ]; then \
		./$(BUILD_DIR)/VeltaPlayer --data $(BUILD_DIR)/Game/Data --backend window $(if $(RECORD),--record $(RECORD)); \
	else \
		bash scripts/play-recorded.sh $(BUILD_DIR) $(RUN_FRAMES); \
	fi

# Each test runs in a process of its own; the sanitizer build runs each executable whole
# ("<executable>.WholeProgram", Tests/CMakeLists.txt).
test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The whole suite again under the address and undefined-behaviour sanitizers, in a build of its
# own. It compiles lighter (-O1, line tables only, no benchmarks) to keep CI short. Undefined
# behaviour stops the test. Each test executable runs whole, once (`make test` ran every test in a
# process of its own): most of a game test's time is its player runs, which one process shares. The player processes some tests start load the GL driver, which
# is unloaded before their leak check can name its frames: those run without the leak check, and
# the rest of their executable one by one with it. A test whose only fault is a crash of the leak
# check itself runs again (scripts/sanitize-ctest.sh). Last, the fuzz targets replay their seed
# corpora and saved crash inputs (the FuzzReplay tests, see `make fuzz`), their counts in the log.
SANITIZE_BUILD_DIR ?= build-asan
SANITIZE_FLAGS ?= -DVELTA_SANITIZE=ON -DVELTA_BUILD_BENCH=OFF \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
SANITIZE_ENV := UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/Tests/TestSupport/LeakSuppressions.txt
PLAYER_PROCESS_TESTS := ^PlayerRun\.|^ApplicationRun\.
PLAYER_PROCESS_EXECUTABLE := TestClassesPlayer
SANITIZE_CTEST := bash $(CURDIR)/scripts/sanitize-ctest.sh --output-on-failure -j $(JOBS) --timeout 300

# GAME_TEST_DATA_FROM=DIR: the game's test data sets of a plain build of the tree (its
# Tests/GameData), linked rather than written again by the instrumented data tool (CI does this).
# Passed on every configure, so that a build without it writes its own sets again.
GAME_TEST_DATA_FROM ?=

build-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(SANITIZE_FLAGS) \
		-DVELTA_GAME_TEST_DATA_FROM=$(if $(GAME_TEST_DATA_FROM),$(abspath $(GAME_TEST_DATA_FROM)))
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)

test-sanitize: build-sanitize
	cd $(SANITIZE_BUILD_DIR) && $(SANITIZE_ENV) $(SANITIZE_CTEST) -R '\.WholeProgram$$'
	cd $(SANITIZE_BUILD_DIR) && $(SANITIZE_ENV) $(SANITIZE_CTEST) -L '^$(PLAYER_PROCESS_EXECUTABLE)$$' -E '$(PLAYER_PROCESS_TESTS)'
	cd $(SANITIZE_BUILD_DIR) && $(SANITIZE_ENV) ASAN_OPTIONS=detect_leaks=0 $(SANITIZE_CTEST) -R '$(PLAYER_PROCESS_TESTS)'
	cd $(SANITIZE_BUILD_DIR) && { $(SANITIZE_ENV) ctest -L '^FuzzReplay$$' -j $(JOBS) --timeout 300 -V >fuzz-replay.log 2>&1; \
		status=$$?; grep -E 'fuzz replay: .* in all|tests passed|FuzzReplay\..*(Passed|Failed|\*\*\*)' fuzz-replay.log; \
		[ $$status -eq 0 ] || tail -n 80 fuzz-replay.log; exit $$status; }

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/Bench*; do echo "== $$b"; $$b; done

# The benchmark scene (level 1 of the sample: 1000 lit cubes) for 360 frames, headless and then in
# the window backend under a virtual X display; each run prints the median and 90th percentile of
# the real frame times of frames 61 to 360. CI runs only its tests.
BENCH_ENV := LP_NATIVE_VECTOR_WIDTH=128
# BENCH_LEVEL=2 times the showcase scene in place of the benchmark scene.
BENCH_LEVEL ?= 1
BENCH_ARGS := --level $(BENCH_LEVEL) --frames 360 --bench

bench-scene: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target VeltaPlayer
	@echo "== headless"
	@$(BENCH_ENV) ./$(BUILD_DIR)/VeltaPlayer --backend headless $(BENCH_ARGS) | grep '^bench scene: '
	@echo "== window under xvfb-run"
	@$(BENCH_ENV) xvfb-run -a -s '-screen 0 1024x768x24' ./$(BUILD_DIR)/VeltaPlayer --backend window $(BENCH_ARGS) | grep '^bench scene: '

clean:
	rm -rf $(BUILD_DIR)

# The fuzz targets of the readers of outside data (Tests/Fuzz) as libFuzzer programs, built with
# clang and the sanitizers in a build of their own, each fuzzed for FUZZ_SECONDS from its seed
# corpus (scripts/fuzz-seeds.py, from the sample's and the game's Data folders this build writes)
# and saved crash inputs; prints each target's seeds, executions and edges, and keeps what a
# target finds as Tests/Fuzz/Crashes/<target>-found-<digest>.hex (scripts/fuzz.sh). The other
# builds replay the same corpora and inputs (the FuzzReplay tests).
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 10
FUZZ_FLAGS ?= -DVELTA_SANITIZE=ON -DVELTA_FUZZ=ON -DVELTA_BUILD_TESTS=OFF -DVELTA_BUILD_BENCH=OFF \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FUZZ_FLAGS)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target VeltaFuzzTargets
	bash scripts/fuzz.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)
