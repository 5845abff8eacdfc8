BUILD ?= build
SCRIPT ?= examples/hello.zoq
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test package clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the two programs a run needs, not the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target zoq zoqhost
	@$(BUILD)/zoq run $(SCRIPT)

# A Debian package of the install rules, in $(BUILD)/packages.
package: build
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/packages

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
