# Front door: every target first installs what is missing.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_BENCH ?= build-bench
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  = -G Ninja

# Headless: Qt's offscreen platform and SDL's silent audio driver.
TEST_ENV = QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps build test test-plain test-asan test-quick bench fuzz screenshots package clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: test-plain test-asan

test-plain: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# While working: the plain build's cases without the two that run a training in real time.
test-quick: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) -LE slow

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && $(TEST_ENV) $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/bench_*; do echo "== $$b"; $(TEST_ENV) $$b || exit 1; done

# The fuzz build is the tree's clang build: it compiles everything, tests and benchmarks
# included (not run here; their test lists are read only when ctest runs), so that a file clang
# refuses fails here and not on a developer's machine.
fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=ON -DKV_BENCH=ON -DKV_FUZZ=ON \
	  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
# Inputs of a few KiB never need a large block: any allocation above the limit is a finding on
# every run, not only when what it asks for happens to exceed the machine. Pictures are held to
# Qt's own limit instead: Qt decodes a header's dimensions up to 256 MiB before it reads pixels.
	@for f in $(BUILD_FUZZ)/fuzz/fuzz_*; do echo "== $$f"; \
	  mkdir -p $(BUILD_FUZZ)/corpus-$$(basename $$f); \
	  if [ -d fuzz/seeds/$$(basename $$f) ]; then cp -n fuzz/seeds/$$(basename $$f)/* $(BUILD_FUZZ)/corpus-$$(basename $$f)/; fi; \
	  limit=64; if [ $$(basename $$f) = fuzz_picture ]; then limit=300; fi; \
	  $(TEST_ENV) $$f -max_total_time=$${FUZZ_SECONDS:-20} -rss_limit_mb=1024 -malloc_limit_mb=$$limit -print_final_stats=1 -artifact_prefix=$(BUILD_FUZZ)/ $(BUILD_FUZZ)/corpus-$$(basename $$f) \
	  || exit 1; done

screenshots: build
	cmake --build $(BUILD) --target screenshots

# build/trening_<version>_<arch>.deb, from the plain build.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_BENCH) $(BUILD_FUZZ)

# The host program: `make run` opens its window; without a display it plays the demo instead.
# `make demo` plays one short training by itself, headless, into build/demo.sqlite.
# Both build only what they run (the program, the module and its archive); `make test` builds
# the tests.
.PHONY: run demo program
program: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target trening qev_Kormelandistavur

run: program
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/bin/trening; \
	else echo "make run: brak ekranu (DISPLAY i WAYLAND_DISPLAY są puste), zamiast okna: trening bez ekranu (make demo)."; \
	  $(MAKE) --no-print-directory demo; fi

demo: program
	$(TEST_ENV) $(BUILD)/bin/trening --autoplay --db $(BUILD)/demo.sqlite
