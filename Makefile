# The two set-up commands of the README:
#   make demo   installs what is missing, builds, and runs the demonstration
#               (on a virtual display with a screenshot when there is no display)
#   make test   installs what is missing, builds with the sanitizers, runs every test
#   make tarvel-demo   builds and runs the Tarvel demonstration
#   make tarvel-demo-server   the same on a table of a private PostgreSQL server
#   make studio builds and starts Kestrova Studio
# and:
#   make lint   clang-tidy over every library and program source file (build/asan)
#   make format formats every source file with clang-format
#   make fuzz   installs clang, builds the libFuzzer targets (build/fuzz) and runs
#               each for FUZZ_SECONDS seconds
#   make bench  runs the benchmark programs; fails when a ratio is over its limit
#   make bench-startup   first painted window of the programs against a bare
#               Qt window (Xvfb), medians of 10 interleaved runs
#   make package  builds the Debian package (build/release/package/kestrova-tarvel_*.deb)
#   make docs   the API reference from the installed headers (build/docs/html/index.html)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: demo tarvel-demo tarvel-demo-server studio test lint format deps build-release build-asan bench bench-startup fuzz deps-fuzz build-fuzz package docs clean

deps:
	bash scripts/install-deps.sh

build-release: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS)

build-asan: deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF
	cmake --build build/asan -j $(JOBS)

demo: build-release
	bash scripts/run-demo.sh build/release

tarvel-demo: build-release
	PROGRAM=TarvelDemo bash scripts/run-demo.sh build/release

# The Tarvel demonstration on a table of a private PostgreSQL server.
tarvel-demo-server: build-release
	bash scripts/demo-server.sh build/release

# ctest starts a private PostgreSQL server for the record store's tests and
# stops it at the end; the trap stops it also when the run is interrupted.
test: build-asan
	cd build/asan && trap 'bash $(CURDIR)/scripts/pg-test-server.sh stop "$$(cat pg-test-server.dir)"' EXIT INT TERM && \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

lint: build-asan
	bash scripts/lint.sh build/asan

format: deps
	bash scripts/check-format.sh --fix

# Kestrova Studio, the designer (needs a display).
studio: build-release
	build/release/studio/KestrovaStudio

# Every benchmark program; fails when a ratio is over its limit.
bench: build-release
	bash scripts/run-bench.sh build/release

# First painted window of the programs against a bare Qt window, on Xvfb.
bench-startup: build-release
	bash scripts/run-startup-bench.sh build/release

deps-fuzz: deps
	bash scripts/install-deps.sh fuzz

build-fuzz: deps-fuzz
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKV_FUZZ=ON -DKV_SANITIZE=ON -DKV_BENCH=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_recordstore_parsers fuzz_recordstore_names fuzz_recordstore_datafile fuzz_forms

fuzz: build-fuzz
	bash scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

# The Debian package of the release tree: libraries, headers, CMake package,
# programs, examples and desktop integration (cmake/Distribution.cmake).
package: build-release
	cpack --config build/release/CPackConfig.cmake
	@ls build/release/package/kestrova-tarvel_*.deb

# The API reference: Doxygen over the public headers as installed (docs/Doxyfile);
# a warning about them fails the build.
docs: deps
	bash scripts/make-docs.sh build/docs

clean:
	rm -rf build
