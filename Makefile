# KARVEL: `make` builds, `make test` builds and runs every test, `make demo`
# builds and starts the program on a generated demo BBS tree (DEMO=systembbs
# for the SYSTEMnn.BBS tree). `make install` (PREFIX, DESTDIR), `make
# uninstall` (the same PREFIX and DESTDIR) and `make package` (a Debian
# package in the build directory, checked by lintian; MAINTAINER). `make
# asan` runs the whole test suite under ASan and UBSan, `make fuzz` runs
# every fuzz target for FUZZ_TIME seconds (docs/testing.md); each has a build
# directory of its own.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
# Empty: every target of tests/fuzz; or names such as "files_bbs remote_keys".
FUZZ_TARGETS ?=
PREFIX ?= /usr/local
DESTDIR ?=
DEMO ?= fidosys
# man-db renders the manual page for its test; dpkg-dev works out the Debian
# package's dependencies; libarchive reads uploaded archives (their
# FILE_ID.DIZ, the viewer's archive listing).
PACKAGES := cmake ninja-build g++ libgtest-dev libncurses-dev libvterm-dev libarchive-dev pkg-config tmux man-db dpkg-dev
# lintian checks the Debian package that `make package` builds (and its test
# runs it when it is installed).
PACKAGE_PACKAGES := lintian
# The package's maintainer (name <address>); empty keeps what the build
# directory was configured with (packaging/install.cmake).
MAINTAINER ?=
# libFuzzer is part of clang's runtime libraries.
FUZZ_PACKAGES := clang libclang-rt-dev

.PHONY: all deps fuzz-deps configure test demo bench install uninstall package asan fuzz fuzz-corpus clean

all: configure
	cmake --build $(BUILD)

# Installs the Debian packages of $(1) that are missing (as root), or says
# how to.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "KARVEL needs these Debian packages. Run:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

fuzz-deps:
	$(call install_missing,$(PACKAGES) $(FUZZ_PACKAGES))

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja

test: all
	tools/layer_check src
	tools/host_call_check src
	cd $(BUILD) && ctest --output-on-failure -j $$(nproc)
	@tools/skip_reasons $(BUILD)

# The demo builds the program and the tree generator only.
demo: configure
	@tools/demo $(BUILD) $(DEMO)

bench: all
	@tools/bench $(BUILD)

# Installing builds only what is installed; the installed program is
# stripped, the build directory's keeps its debug symbols.
install: configure
	cmake --build $(BUILD) --target karvel karvel_man
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall: configure
	cmake --build $(BUILD) --target karvel karvel_man
	@tools/uninstall $(BUILD) "$(PREFIX)" "$(DESTDIR)"

package: configure
	$(call install_missing,$(PACKAGE_PACKAGES))
	@[ -z "$(MAINTAINER)" ] || cmake -S . -B $(BUILD) -DKARVEL_MAINTAINER="$(MAINTAINER)" >/dev/null
	cmake --build $(BUILD) --target karvel karvel_man
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning $(BUILD)/karvel_*.deb

# Every test, the program and the fuzz replays built with ASan and UBSan; a
# finding fails the test that made it.
asan: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || cmake -S . -B $(ASAN_BUILD) -G Ninja -DKARVEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $$(nproc)

fuzz: fuzz-deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || \
	  CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKARVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) --target fuzzers
	tools/fuzz $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_TARGETS)

# Writes the seed corpora again from tests/fuzz/make_corpus.cc.
fuzz-corpus: all
	$(BUILD)/tests/fuzz/fuzz_make_corpus tests/fuzz/corpus

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
