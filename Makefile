# The two commands: `make play` builds and starts the game, `make test` builds and runs every native
# test. Both install what is missing first (Debian 12, apt-get through sudo when not root).
# `make test-all` then adds the rest of what CI runs: the cross builds and their tests, the
# packages, the soak and the fuzz targets.
.PHONY: deps build san play serve test test-all format-check cross-deps fuzz soak release package \
	bench bench-scores clean format web web-test windows windows-test

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

play: build
	cd build && ./zorbathex

# The scores service on 127.0.0.1:8080 with its table in build/scores.db, verifying with this
# build's game; it serves the browser build under /web/ when that is built (make web).
serve: build
	./build/server/zorbathex-scores serve --db sqlite:build/scores.db --listen 127.0.0.1:8080 \
		--game $(CURDIR)/build/zorbathex --data $(CURDIR)/build/data \
		$(if $(wildcard build-web/web),--web $(CURDIR)/build-web/web)

# The everyday test: the formatting first (seconds), then every native test twice, in the
# development build and in the sanitizer build. Nothing is cross-built. A test added to the CMake
# project is a ctest test, so it runs here in both builds.
test: format-check build
	ctest --preset dev
	$(MAKE) san
	ctest --preset san

# What make test leaves out, run after it (as CI does) rather than repeating it: the browser build
# and its tests, the Windows zip under wine, the packages, the soak and the fuzz targets. The
# native trees are only brought up to date here (windows-test compares against the development
# build, the soak runs in the sanitizer build); their suites are not run again.
test-all: cross-deps web-test windows-test package soak fuzz

# The SDL2 family for the browser and for Windows, built side by side into the cache folder when
# missing (scripts/cross-deps.sh; the web and windows builds find it there): much of each build is
# configure steps that use one core.
cross-deps:
	./scripts/install-deps.sh web windows
	./scripts/cross-deps.sh web >/dev/null & web=$$!; \
	./scripts/cross-deps.sh windows >/dev/null; windows=$$?; \
	wait $$web && [ $$windows = 0 ]

# Every tracked C++ file as `make format` leaves it.
format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# The .deb and .tar.gz in build-package/, checked: lintian with no errors, the desktop entry and
# the AppStream metainfo valid.
package:
	./scripts/install-deps.sh package
	./scripts/package.sh

# The fuzz targets (clang, libFuzzer), each for FUZZ_SECONDS (default 45); fails on any finding.
fuzz:
	./scripts/install-deps.sh fuzz
	./scripts/fuzz.sh

# The sanitizer build (AddressSanitizer and UBSan), in build-san/.
san: deps
	cmake --preset san
	cmake --build --preset san

# A long random replay, twice, headless in the sanitizer build: clean runs and equal traces.
soak: san
	./scripts/soak.sh build-san

bench: deps
	./scripts/bench.sh

# The scores service under load, SQLite and PostgreSQL side by side (docs/scores-deployment.md).
bench-scores: deps
	./scripts/bench-scores.sh

release: deps
	cmake --preset release
	cmake --build --preset release

# The browser build: build-web/web/ is the page (see the README to serve it). The first run builds
# SDL2 and friends for WebAssembly into a cache outside the clone, which takes minutes.
web:
	./scripts/install-deps.sh web
	cmake --preset web
	cmake --build --preset web

# The browser build's tests: the replays under node, the page in Chromium.
web-test: web tests/web/node_modules/.package-lock.json
	ctest --preset web

tests/web/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

# The Windows release, cross-built: build-windows/zorbathex-VERSION-win64.zip. The first run also
# builds SDL2 and its companions for Windows into the cache folder (about 10 minutes).
windows:
	./scripts/install-deps.sh windows
	cmake --preset windows
	cmake --build --preset windows --target package

# The Windows zip under wine against the native build: same traces, same save file, a window.
windows-test: build windows
	./tests/windows/wine_test.sh build/zorbathex build-windows/zorbathex-*-win64.zip

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-san build-release build-package build-web build-fuzz build-windows
