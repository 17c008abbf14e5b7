# Entry points: `make play` and `make test`. See README.md.
JOBS ?= $(shell nproc)
SECONDS ?= 20
ARGS ?=

.PHONY: play test bench fuzz screens setup build-debug build-release clean

setup:
	@bash scripts/setup

build-debug: setup
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The game and what it needs to run (the asset generator and the data it makes), nothing else:
# the tests and benchmarks of the same build folder are built by `make bench` when asked for.
play: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target vessa
	./build/release/app/vessa $(ARGS)

# Leak reports from system libraries (SDL, GL, D-Bus) are suppressed; ours still fail the run.
# (Leak detection is on by default; a test binary that loads GL may turn it off for itself.)
SANITIZER_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

# Forbidden includes (across undeclared module edges, engine to game, game/global to
# scenes and actors) fail the run before any test does.
test: build-debug
	python3 scripts/check-includes
	cd build/debug && $(SANITIZER_ENV) xvfb-run -a -s "-screen 0 1280x720x24" \
	  ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) fuzz SECONDS=$(SECONDS)

bench: build-release
	@for b in build/release/bench/*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "# $$(basename $$b)"; \
	    xvfb-run -a -s "-screen 0 1280x720x24" "$$b" || exit 1; fi; \
	done

fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzzers build/fuzz/fuzz $(SECONDS)

# Screenshots of the road from the title to the farm (title, slot menu, intro, the start island
# with the HUD, the backpack's pickup overlay, the map, the pause menu) in build/screens/, for a
# person to look at. Runs the debug build's scripted run under a virtual display.
screens: setup
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS) --target slice_screens
	$(SANITIZER_ENV) xvfb-run -a -s "-screen 0 1280x720x24" build/debug/tests/scenario/slice/slice_screens build/screens

clean:
	rm -rf build
