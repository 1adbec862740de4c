# The two commands of the README: `make run` and `make test`. Both install what is missing
# from Debian's packages first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# Everything the build, the tests, the benchmark, the fuzzer and the package need.
# The cross compilers and emulators of `make cross-test`.
CROSS_PACKAGES := g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine64 libgtest-dev cmake

PACKAGES := g++ make cmake pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev fonts-liberation xvfb xauth xdotool x11-utils \
            clang libclang-rt-dev desktop-file-utils dpkg-dev file qt6-translations-l10n \
            clang-format clang-tidy binutils lintian appstream poppler-utils

# The page's compiler, the browser its test drives, and the linter of its script.
WEB_PACKAGES := emscripten chromium chromium-driver python3-selenium eslint
WEB_BUILD    ?= build-web
# Debian's Emscripten and ESLint find their node modules there; the node installed may not look.
WEB_ENV      := NODE_PATH=/usr/share/nodejs

# The benchmark's peer solver, optional to the build and the tests: `make bench` installs it.
BENCH_PACKAGES := libgecode-dev

.PHONY: run test check deps build asan tsan lint options cross-test fuzz bench package check-package clean web web-test

# Installs the Debian packages of $(1) that are missing.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  elif command -v sudo >/dev/null 2>&1; then \
	    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Please run: apt-get install$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCARGOSPLIT_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# The window opens in run/, beside a sample weights file: type "data" and click.
run: build
	mkdir -p run
	[ -f run/data.txt ] || cp samples/data.txt run/data.txt
	cd run && ../$(BUILD)/app/cargosplit

# The gates (formatting, tidy), every test, then every core and window test again under
# AddressSanitizer and UBSan, the core's tests that stop work from another thread under
# ThreadSanitizer, then each build option switched off on its own. Compiler warnings are
# errors throughout.
test: lint build asan
	ctest --test-dir $(BUILD) --output-on-failure --timeout 300 -j $(JOBS)
	$(MAKE) web-test
	ctest --test-dir $(ASAN_BUILD) --output-on-failure --timeout 1200 -j $(JOBS)
	$(MAKE) tsan
	$(MAKE) options

# The everyday loop: one Release build and every test of it, in a few minutes. `make test` adds
# the gates, the sanitizers and the build options, as CI runs them.
check: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout 300 -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCARGOSPLIT_SANITIZE=ON -DCARGOSPLIT_BUILD_BENCH=OFF \
	  -DCARGOSPLIT_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# ThreadSanitizer over the core's tests whose names say they stop work (a stop raised from
# another thread in every phase). Only the core: Qt is not built for ThreadSanitizer, so every
# hand-off through its event queue would be reported; the window keeps its cross-thread calls
# to one pattern instead (app/long_work.cpp).
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARGOSPLIT_THREAD_SANITIZE=ON \
	  -DCARGOSPLIT_BUILD_GUI=OFF -DCARGOSPLIT_BUILD_BENCH=OFF -DCARGOSPLIT_WERROR=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target core_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/core_tests --gtest_filter='*Stop*'

# Formatting as .clang-format says, and clang-tidy's checks (.clang-tidy) over the core and the
# front ends.
LINT_SOURCES = $(wildcard base/*.cpp data/*.cpp search/*.cpp report/*.cpp find/*.cpp sheet/*.cpp cli/*.cpp app/*.cpp)
lint: build
	$(call install_missing,eslint)
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h' || find . -name '*.cpp' -o -name '*.h')
	clang-tidy -p $(BUILD) --quiet $(LINT_SOURCES)
	$(WEB_ENV) eslint --no-eslintrc -c web/.eslintrc.json -f unix web/page.js web/worker.js

# The page: the core compiled to WebAssembly, in one HTML file ($(WEB_BUILD)/cargosplit.html).
web:
	$(call install_missing,$(WEB_PACKAGES))
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCARGOSPLIT_WERROR=ON \
	  -DCARGOSPLIT_BUILD_GUI=OFF -DCARGOSPLIT_BUILD_TESTS=OFF -DCARGOSPLIT_BUILD_BENCH=OFF >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "the page: $(WEB_BUILD)/cargosplit.html"

# The page driven in headless Chromium from file://, the network off, against the desktop
# program's result files.
web-test: web build
	/usr/bin/python3 tests/web_test.py $(WEB_BUILD)/cargosplit.html $(BUILD)/app/cargosplit samples

# Each option of the build switched off on its own: the rest still builds.
options: deps
	for option in GUI TESTS BENCH; do \
	  cmake -S . -B build-no-$$option -DCMAKE_BUILD_TYPE=Release -DCARGOSPLIT_WERROR=ON \
	    -DCARGOSPLIT_BUILD_$$option=OFF >/dev/null && \
	  cmake --build build-no-$$option -j $(JOBS) >/dev/null || exit 1; \
	  echo "builds without $$option"; \
	done

# The core and its tests built for 64-bit ARM Linux (run under qemu) and for 64-bit Windows
# (run under Wine, result files with CR LF), GoogleTest compiled from Debian's sources.
CROSS_TARGETS := aarch64-linux mingw-w64
# A test that fails under an emulator is run once more: wine now and then fails to start a
# process at all (a failure in 0.01 s with no output), which says nothing of the code.
cross-test:
	$(call install_missing,$(CROSS_PACKAGES))
	for target in $(CROSS_TARGETS); do \
	  cmake -S . -B build-$$target -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$$target.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DCARGOSPLIT_WERROR=ON -DCARGOSPLIT_BUILD_GUI=OFF \
	    -DCARGOSPLIT_BUILD_BENCH=OFF -DCARGOSPLIT_GTEST_SOURCE=/usr/src/googletest && \
	  cmake --build build-$$target -j $(JOBS) && \
	  WINEPREFIX=$(CURDIR)/build-$$target/wine WINEDEBUG=-all \
	    ctest --test-dir build-$$target --output-on-failure --repeat until-pass:2 || exit 1; \
	done

# The peer is installed before the build looks for it.
bench:
	$(call install_missing,$(BENCH_PACKAGES))
	$(MAKE) build
	cd $(BUILD) && ./bench/cargosplit_bench
	sh bench/process_times.sh $(BUILD)/app/cargosplit

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) build-fuzz build-no-*

# Coverage-guided fuzzing of the reader and the searches, then of the number texts, each for
# FUZZ_SECONDS (default 300) whatever it finds; the findings of both are listed at the end and
# make the command fail. `make test` replays fuzz/regressions and the seed corpus.
FUZZ_SECONDS ?= 300
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCARGOSPLIT_FUZZ=ON -DCARGOSPLIT_SANITIZE=ON -DCARGOSPLIT_BUILD_GUI=OFF \
	  -DCARGOSPLIT_BUILD_TESTS=OFF -DCARGOSPLIT_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target weights_fuzz text_forms_fuzz list_fuzz
	sh fuzz/campaign.sh build-fuzz $(FUZZ_SECONDS)

# A Debian package of the Release build: build/cargosplit_<version>_<arch>.deb
# cpack gives the members of the .deb (an ar archive) the modes its own files get, which follow
# the umask: packed under 022, they are 0644 whoever builds.
package: build web
	cmake -S . -B $(BUILD) -DCARGOSPLIT_PAGE=$(CURDIR)/$(WEB_BUILD)/cargosplit.html >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	rm -f $(BUILD)/cargosplit_*.deb
	cd $(BUILD) && umask 022 && cpack -G DEB

# Builds the package and checks its contents and dependencies, then that it is reproducible: a
# second build of the same sources in another folder, later, gives the same bytes.
check-package: package
	dpkg-deb -c $(BUILD)/cargosplit_*.deb > $(BUILD)/package-contents.txt
	grep -q './usr/bin/cargosplit$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/applications/cargosplit.desktop$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/icons/hicolor/256x256/apps/cargosplit.png$$' $(BUILD)/package-contents.txt
	dpkg-deb -f $(BUILD)/cargosplit_*.deb Depends | grep -q 'libqt6widgets6'
	dpkg-deb -f $(BUILD)/cargosplit_*.deb Depends | grep -q 'qt6-qpa-plugins'
	dpkg-deb -f $(BUILD)/cargosplit_*.deb Depends | grep -q 'qt6-translations-l10n'
	grep -q './usr/share/doc/cargosplit/copyright$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/man/man1/cargosplit.1.gz$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/man/ru/man1/cargosplit.1.gz$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/doc/cargosplit/README.ru.md$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/cargosplit/cargosplit.html$$' $(BUILD)/package-contents.txt
	grep -q './usr/share/metainfo/io.github.cargosplit.metainfo.xml$$' $(BUILD)/package-contents.txt
	lintian --fail-on error,warning $(BUILD)/cargosplit_*.deb
	appstreamcli validate --no-net packaging/io.github.cargosplit.metainfo.xml
	@echo "package contents and dependencies are in place; lintian and appstream are content"
	bash packaging/check_reproducible.sh $(BUILD) $(JOBS)
