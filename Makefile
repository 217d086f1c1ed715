# Vorzakh's Ascent: the two commands a fresh machine needs.
#   make play [ARGS=...]   install, build and start the game in a window
#   make test              install, build (plain and sanitized) and run every test
#   make package-check     the Debian package under lintian (make test runs it)
#   make repro-check       two clean builds of this commit give the same .deb (never part of CI)
#   make bench             run the benchmarks (never part of CI)
#   make screenshots       build, then write review pictures into screenshots/
#   make package           build, then a Debian package of the installed game into build/
#   make fuzz [FUZZ_RUNS=N] [FUZZ_SECONDS=S] [FUZZ_TARGETS=...]  every reader under libFuzzer, N runs (at most S s) each
#   make monkey [EVENTS=N] [SEED=N]  random input in every mode, N events, under the sanitizers
#   make tiled             build, then every board as a Tiled map with its tileset into build/tiled/

DEPS := cmake g++ clang make qt6-base-dev libsdl2-dev libasound2-dev pulseaudio pulseaudio-utils libgtest-dev libbenchmark-dev fonts-wine xvfb xauth \
        desktop-file-utils appstream reuse lintian help2man weston qt6-wayland tiled
JOBS := $(shell nproc 2>/dev/null || echo 2)
LSAN := suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=$(LSAN)

# Our own builds stop on a warning (make test); a packager's never do (VZ_WERROR is off).
WERROR ?= OFF
# The plain build is Clang's and the sanitized one GCC's, so each test run sees both
# compilers' warnings without a third build.
PLAIN_CXX ?= clang++
SAN_CXX ?= g++
# Who the package says made it: a packager's DEBFULLNAME and DEBEMAIL, else git's user, else
# this account on this machine.
MAINTAINER ?= $(shell \
  if [ -n "$$DEBEMAIL" ]; then echo "$${DEBFULLNAME:-$$(id -un)} <$$DEBEMAIL>"; \
  elif git config user.email >/dev/null 2>&1; then echo "$$(git config user.name) <$$(git config user.email)>"; \
  else echo "$$(id -un) <$$(id -un)@$$(hostname -f 2>/dev/null || hostname)>"; fi)

.PHONY: play test bench deps build build-asan screenshots package package-check repro-check fuzz monkey tiled

deps:
	@missing=""; \
	for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  echo "Installing:$$missing"; \
	  $$sudo apt-get update -qq && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(PLAIN_CXX) \
	  -DVZ_WERROR=$(WERROR) -DVZ_PACKAGE_MAINTAINER="$(MAINTAINER)"
	cmake --build build -j$(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_CXX_FLAGS=-O1 \
	  -DVZ_SANITIZE=ON -DVZ_BUILD_BENCH=OFF -DVZ_WERROR=$(WERROR)
	cmake --build build-asan -j$(JOBS)

play:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then echo "make play: no display to open the game window on (DISPLAY is not set)"; exit 1; fi
	@$(MAKE) --no-print-directory build
	./build/vorzakh $(ARGS)

test: WERROR = ON
test: build build-asan
	reuse lint
	@# Two builds by two compilers in two folders compiled the same resources.
	diff -r build/Resources build-asan/Resources && for f in build/Icon2Map*.txt; do \
	  cmp "$$f" "build-asan/$${f#build/}" || exit 1; done
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && $(SAN_ENV) ctest --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory package-check WERROR=$(WERROR)

package: build
	cd build && cpack -G DEB

# The boards for editing in Tiled: NAME.tmx, NAME.board (its cells from NAME.tmx) and the
# tilesets, outside content/ (see "Making your own levels" in the README).
tiled: build
	./build/bin/vz_levelcheck tiled content build/tiled

package-check: package
	lintian --fail-on error,warning build/vorzakh_*.deb

repro-check: deps
	MAINTAINER="$(MAINTAINER)" sh tools/repro/deb.sh

bench: build
	./build/bin/vz_bench
	@if command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bin/vz_startup_bench build/vorzakh build; \
	else ./build/bin/vz_startup_bench build/vorzakh build; fi

# Review pictures: every icon sheet enlarged twice, an overview of each level and of the
# scene board, the main window in play on each level (the hero warped onto a cell he can
# stand on), the help window, and the end of each chapter of the walkthrough.
SHOT_WARPS := 1,29,20 2,5,7 3,2,10 4,13,46

screenshots: build
	rm -rf screenshots && mkdir -p screenshots
	./build/bin/vz_levelcheck pictures build screenshots
	@for w in $(SHOT_WARPS); do \
	  f=screenshots/play-level$${w%%,*}.png; echo $$f; \
	  ./build/vorzakh --headless --warp $$w --screenshot $$f || exit 1; \
	done
	./build/vorzakh --headless --play tools/shots/help.demo
	# The walkthrough: one picture at the end of each chapter of the won game.
	cd screenshots && ../build/vorzakh --headless --program-folder ../build \
	  --play ../tests/walkthrough/full.demo && rm -f chapter*.json

# Fuzzing: Debian's clang with libFuzzer, its own build tree. A short smoke run by default.
FUZZ_RUNS ?= 2000
FUZZ_TARGETS ?=
FUZZ_SECONDS ?= 0
fuzz: deps
	@command -v clang++ >/dev/null || { \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  $$sudo apt-get update -qq && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang; }
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVZ_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh fuzz/run.sh build-fuzz $(FUZZ_RUNS) $(FUZZ_TARGETS)

# The monkey at length on the sanitized build (make test runs a short one): its figures at the
# end; a run that breaks something is written out as a demo, named in the failure.
EVENTS ?= 1000000
SEED ?= 2026
monkey: build-asan
	cd build-asan && $(SAN_ENV) VZ_MONKEY_EVENTS=$(EVENTS) VZ_MONKEY_SEED=$(SEED) \
	  ./bin/vz_monkey_tests --gtest_filter='Monkey.RandomInput*'
