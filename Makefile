# The two commands: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install what is missing first (Debian 12, apt-get through sudo when not root).
.PHONY: deps build play test fuzz soak release package bench clean format web web-test windows windows-test

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

play: build
	cd build && ./zorbathex

# Every test, twice: the development build, then the sanitizer build; then the browser build's,
# and the Windows zip under wine against the development build.
test: build
	ctest --preset dev
	cmake --preset san
	cmake --build --preset san
	ctest --preset san
	$(MAKE) web-test
	$(MAKE) windows-test

# The .deb and .tar.gz in build-package/, checked: lintian with no errors, the desktop entry and
# the AppStream metainfo valid.
package:
	./scripts/install-deps.sh package
	./scripts/package.sh

# The fuzz targets (clang, libFuzzer), each for FUZZ_SECONDS (default 45); fails on any finding.
fuzz:
	./scripts/install-deps.sh fuzz
	./scripts/fuzz.sh

# A long random replay, twice, headless in the sanitizer build: clean runs and equal traces.
soak: deps
	cmake --preset san
	cmake --build --preset san
	./scripts/soak.sh build-san

bench: deps
	./scripts/bench.sh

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
