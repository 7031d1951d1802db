# The two commands: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install what is missing first (Debian 12, apt-get through sudo when not root).
.PHONY: deps build play test release bench clean format windows windows-test

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

play: build
	cd build && ./zorbathex

# Every test, twice: the development build, then the sanitizer build.
test: build
	ctest --preset dev
	cmake --preset san
	cmake --build --preset san
	ctest --preset san

bench: deps
	./scripts/bench.sh

release: deps
	cmake --preset release
	cmake --build --preset release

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
	rm -rf build build-san build-release build-windows
