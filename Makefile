# The two commands of the README: `make run` and `make test`. `make bench` runs the benchmarks.
JOBS ?= $(shell nproc)
RUN_DIR := build
TEST_DIR := build/asan
TSAN_DIR := build/tsan
BENCH_DIR := build/bench

.PHONY: run build test test-build test-tsan bench fuzz deps clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(RUN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

run: build
	cd $(RUN_DIR)/out && ./corvane_sorine_stg

test-build: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSORINE_SANITIZE=ON -DSORINE_WERROR=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# Headless: SDL's dummy drivers; the GTK tests get a private X server from xvfb-run.
test: test-build
	cd $(TEST_DIR) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	  xvfb-run -a --server-args="-screen 0 1024x768x24" \
	  ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-tsan

# The music feeder thread and the mixer meet across threads, and so do the software
# renderer's fill threads: their tests run under ThreadSanitizer too.
TSAN_FILTER := Streaming*:SoundEffect*:ResourceCache*:Mixer*:TriangleFill.Bands*:HeadlessFrame.*InBands*
test-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DSORINE_TSAN=ON -DSORINE_WERROR=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target test_engine test_platform
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(TSAN_DIR)/tests/test_engine --gtest_filter='$(TSAN_FILTER)' --gtest_brief=1
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(TSAN_DIR)/tests/test_platform --gtest_filter='$(TSAN_FILTER)' --gtest_brief=1

bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DSORINE_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Long coverage-guided campaigns over every reader (AFL++, installed on first use); see the
# README. FUZZ_SECONDS, FUZZ_JOBS and FUZZ_TARGETS choose how long, how many at once and which.
fuzz: deps
	@scripts/fuzz

clean:
	rm -rf build
