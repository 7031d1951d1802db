# The two commands: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install what is missing first (Debian 12, apt-get through sudo when not root).
.PHONY: deps build play test release package bench clean format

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

# The .deb and .tar.gz in build-package/, checked: lintian with no errors, the desktop entry and
# the AppStream metainfo valid.
package:
	./scripts/install-deps.sh package
	./scripts/package.sh

bench: deps
	./scripts/bench.sh

release: deps
	cmake --preset release
	cmake --build --preset release

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-san build-release build-package
