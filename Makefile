# Thin wrapper over CMake presets.
JOBS ?= $(shell nproc)
# Any configure preset of CMakePresets.json; CI uses "ci" (warnings as errors).
PRESET ?= release

.PHONY: all build game test play demo bench package clean web web-serve serve

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# The game alone (the program and its catalogs), without the tests.
game:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS) --target mazeroll translations

test: build
	ctest --preset $(PRESET) -j $(JOBS)

play: game
	PRESET=$(PRESET) scripts/play

bench: build
	cmake --build --preset $(PRESET) -j $(JOBS) --target benchmarks
	for b in build/$(PRESET)/bench/bench_*; do SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$$b" || exit 1; done

# The board server on this machine: SQLite in build/boards.db, http://127.0.0.1:8080/.
SERVE_DB ?= build/boards.db
SERVE_PORT ?= 8080
serve: build
	build/$(PRESET)/src/server/mazeroll-server --db $(SERVE_DB) --port $(SERVE_PORT)

package: build
	cmake --build --preset $(PRESET) --target package

# The browser version (WebAssembly + WebGL2) in build/web/page, and a local server for it;
# THREADS=0 the one without threads, in build/web-nothreads/page.
THREADS ?= 1
WEB_PAGE = $(if $(filter 0,$(THREADS)),build/web-nothreads/page,build/web/page)
web:
	JOBS=$(JOBS) THREADS=$(THREADS) scripts/build-web

web-serve: web
	scripts/serve-web $(WEB_PAGE)

clean:
	rm -rf build
