# Set-up and everyday commands. `make demo` runs Nolk on the demo card file,
# `make test` builds everything and runs every test. Both install the Debian
# packages they need when run as root, and otherwise say what to install.

BUILD      ?= build
JOBS       ?= $(shell nproc)
DEMO_PACKAGES := cmake g++ make libncurses-dev
PACKAGES   := $(DEMO_PACKAGES) libgtest-dev libgmock-dev googletest \
              libbenchmark-dev tmux clang libclang-rt-14-dev clang-format python3 \
              python3-dbf python3-dbfread dbview groff-base dpkg-dev lintian
STAMP      := $(BUILD)/.deps-ok
# WERROR=ON turns compiler warnings into errors (the CI builds do); a
# developer build only shows them.
WERROR     ?= OFF

.PHONY: all deps deps-demo build program demo test test-sanitize test-thread fuzz bench demo-data format-check install deb clean

all: build

# Installs what is missing (as root), otherwise prints the one line to run.
# The demo needs only what builds the program; the tests need the rest.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing || exit 1; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get update && sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
	@mkdir -p $(BUILD) && touch $@
endef

deps: $(STAMP)
$(STAMP):
	$(call install_missing,$(PACKAGES))

deps-demo: $(BUILD)/.deps-demo-ok
$(BUILD)/.deps-demo-ok:
	$(call install_missing,$(DEMO_PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOLK_WERROR=$(WERROR) \
	  -DNOLK_TESTS=ON -DNOLK_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

# Only the program ($(BUILD)/nolk), without the tests and benchmarks.
program: deps-demo
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOLK_WERROR=$(WERROR) \
	  -DNOLK_TESTS=OFF -DNOLK_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target nolk

# The demo card file in this terminal. `make install` puts nolk on PATH.
demo: program
	cd examples && ../$(BUILD)/nolk DEMO

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DNOLK_SANITIZE=ON -DNOLK_BENCH=OFF -DNOLK_WERROR=$(WERROR)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The work done on threads of its own (the index builds, the planned
# records of a long walk) under ThreadSanitizer.
test-thread: deps
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOLK_TSAN=ON -DNOLK_BENCH=OFF -DNOLK_WERROR=$(WERROR)
	cmake --build $(BUILD)-tsan -j $(JOBS) --target test_index test_table
	cd $(BUILD)-tsan && TSAN_OPTIONS=halt_on_error=1 ./tests/test_index --gtest_filter='*Build*'
	cd $(BUILD)-tsan && TSAN_OPTIONS=halt_on_error=1 ./tests/test_table --gtest_filter='PlannedRecords*'

# libFuzzer targets, each run for FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOLK_FUZZ=ON -DNOLK_WERROR=$(WERROR)
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	@for f in $(BUILD)-fuzz/tests/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f); \
	  mkdir -p $(BUILD)-fuzz/corpus/$$name; \
	  seeds=tests/fuzz/corpus/$$name; \
	  echo "== $$name"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(BUILD)-fuzz/corpus/$$name $$( [ -d $$seeds ] && echo $$seeds ) || exit 1; \
	done

# Remakes the demo card file in examples/ (its output is committed).
demo-data: build
	./$(BUILD)/tools/tool_make_demo examples

# Installs the program, its manual page and the demo card file under PREFIX
# (staged under DESTDIR when that is set, as packagers use it).
PREFIX ?= /usr/local
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, installed under /usr, in $(BUILD)/.
deb: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/nolk_*.deb

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; $$b; }; done

# Whether every source is formatted as .clang-format says (nothing is changed).
format-check: deps
	find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 | \
	  xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz
