# The two commands: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install what is missing first (Debian 12, apt-get through sudo when not root).
.PHONY: deps build play test fuzz soak release bench clean format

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-san build-release build-fuzz
