# The two set-up commands of the README:
#   make demo   installs what is missing, builds, and runs the demonstration
#               (on a virtual display with a screenshot when there is no display)
#   make test   installs what is missing, builds with the sanitizers, runs every test
#   make tarvel-demo   builds and runs the Tarvel demonstration
#   make studio builds and starts Kestrova Studio
JOBS ?= $(shell nproc)

.PHONY: demo tarvel-demo studio test deps build-release build-asan bench clean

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
	bash scripts/run-tarvel-demo.sh build/release

test: build-asan
	cd build/asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Kestrova Studio, the designer (needs a display).
studio: build-release
	build/release/studio/KestrovaStudio

bench: build-release
	bash scripts/run-bench.sh build/release

clean:
	rm -rf build
