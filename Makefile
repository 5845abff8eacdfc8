BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
SCRIPT ?= examples/hello.zoq
JOBS ?= $(shell nproc)

# Every sanitizer report of the sanitizer run lands in one folder (child processes included), so
# that a report from a program whose stderr no test reads still fails the run.
SANITIZER_REPORTS = $(CURDIR)/$(SANITIZE_BUILD)/sanitizer-reports
SANITIZER_ENV = \
	ASAN_OPTIONS=log_path=$(SANITIZER_REPORTS)/asan:exitcode=86:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:suppressions=$(CURDIR)/tests/sanitizers/asan.supp \
	UBSAN_OPTIONS=log_path=$(SANITIZER_REPORTS)/ubsan:print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

.PHONY: setup configure build run test package sanitize fuzz clean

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

# ASan notes once per process that it switches stacks (the switches to the script's stack are
# annotated) and that it leaves a deep throw's stack to the program (src/startup/SanitizerUnwind.cpp
# cleans it): these two notes are no report.
SANITIZER_NOTES = -e "doesn't fully support makecontext/swapcontext" \
	-e "ignoring requested __asan_handle_no_return" -e "^False positive error reports may follow" \
	-e "^For details see https://github.com/google/sanitizers/issues/189"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer: zero reports.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOQ_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@rm -rf $(SANITIZER_REPORTS) && mkdir -p $(SANITIZER_REPORTS)
	@cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(JOBS); status=$$?; \
		reports=$$(cat $(SANITIZER_REPORTS)/* 2>/dev/null | grep -v $(SANITIZER_NOTES)); \
		if [ -n "$$reports" ]; then printf '%s\n' "$$reports"; \
			echo "sanitizer reports in $(SANITIZER_REPORTS)"; exit 1; fi; \
		exit $$status

# The libFuzzer targets (clang), with their seed corpus; fuzz/run.sh runs them.
fuzz:
	@bash scripts/setup fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOQ_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash fuzz/seeds.sh $(FUZZ_BUILD)/seeds

# The VS Code extension: its manifest and client with the TextMate grammar, packed into
# $(BUILD)/zoq.vsix (install it with code --install-extension $(BUILD)/zoq.vsix).
VSCODE_STAGE = $(BUILD)/vscode
vscode: setup
	@rm -rf $(VSCODE_STAGE) && mkdir -p $(VSCODE_STAGE)/syntaxes
	@cp editors/vscode/package.json editors/vscode/package-lock.json editors/vscode/extension.js \
		editors/vscode/README.md editors/vscode/.vscodeignore $(VSCODE_STAGE)/
	@cp -r editors/vscode/node_modules $(VSCODE_STAGE)/
	@cp editors/textmate/syntaxes/zoq.tmLanguage.json $(VSCODE_STAGE)/syntaxes/
	@cp editors/textmate/language-configuration.json $(VSCODE_STAGE)/
	@cd $(VSCODE_STAGE) && npx --no-install vsce package --skip-license \
		--allow-missing-repository -o $(abspath $(BUILD))/zoq.vsix

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
