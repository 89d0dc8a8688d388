# KARVEL: `make` builds, `make test` builds and runs every test, `make demo`
# builds and starts the program on a generated demo BBS tree.
BUILD ?= build
PACKAGES := cmake ninja-build g++ libgtest-dev libncurses-dev libvterm-dev pkg-config tmux

.PHONY: all deps configure test demo bench clean

all: configure
	cmake --build $(BUILD)

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja

test: all
	tools/layer_cycles src
	cd $(BUILD) && ctest --output-on-failure -j $$(nproc)

demo: all
	@tools/demo $(BUILD)

bench: all
	@tools/bench $(BUILD)

clean:
	rm -rf $(BUILD)
