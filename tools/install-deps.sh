#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  nlohmann-json3-dev libstb-dev zlib1g-dev libfontconfig1-dev fonts-wqy-microhei
  libgtest-dev libbenchmark-dev xvfb xauth
  # The GPU backend: OpenGL ES 2.0 and EGL, Mesa's software rasterizer for CI and
  # headless runs (no GPU needed).
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # The fuzz build: clang with libFuzzer and the sanitizer runtimes, and libc++ (the
  # browser build's standard library), llvm-symbolizer for readable stacks; python3
  # reads the preference file in the kill test.
  clang libclang-rt-14-dev libc++-14-dev libc++abi-14-dev llvm python3
  # tools/format.sh: the house style is checked by the test command.
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may still be running its own updates, and the browser build's packages may
# be installing beside these: wait for the package lock rather than fail.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
