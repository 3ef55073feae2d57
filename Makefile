# Front door of the build: `make run`, `make test`, `make bench`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The build writes the sample Data folder beside the player (<build>/Data, with the assemblies in
# Data/Managed) through `VeltaData build`. With a display the window backend opens; without one
# the player runs headless for a few seconds and leaves its frames as PNG files.
RUN_FRAMES ?= $(BUILD_DIR)/frames
RUN_HEADLESS_FRAMES ?= 150

run: build
	@if [ -n "$$DISPLAY" ]; then \
		./$(BUILD_DIR)/VeltaPlayer --backend window; \
	else \
		rm -rf $(RUN_FRAMES) && mkdir -p $(RUN_FRAMES) && \
		./$(BUILD_DIR)/VeltaPlayer --backend headless --frames $(RUN_HEADLESS_FRAMES) --capture $(RUN_FRAMES) && \
		echo "No display: ran headless for $(RUN_HEADLESS_FRAMES) frames; the frames are in $(RUN_FRAMES)/frame-NNNNNN.png ($$(ls $(RUN_FRAMES) | wc -l) files)"; \
	fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/Bench*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR)
