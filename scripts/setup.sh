#!/usr/bin/env bash
# Installs the Debian packages Velkor builds, runs and tests with; does nothing
# when all of them are already there. `setup.sh arm64` installs instead what the
# arm64 cross-build and its test run under emulation need.
set -euo pipefail

packages=(
  g++ cmake pkg-config make
  libglfw3-dev libgles-dev libegl-dev libimgui-dev libstb-dev libglm-dev zlib1g-dev
  fonts-open-sans fonts-font-awesome
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick libxdamage-dev
)

# The target's libraries come as Debian's arm64 packages beside the native ones (all Multi-Arch: same, so
# apt keeps both sides at one version); qemu-user-static runs the arm64 programs.
arm64_packages=(
  crossbuild-essential-arm64 qemu-user-static
  libglfw3-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libimgui-dev:arm64 libstb-dev:arm64 zlib1g-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libx11-dev:arm64 libxdamage-dev:arm64
)
if [ "${1:-}" = "arm64" ]; then packages=("${arm64_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
if [ "${1:-}" = "arm64" ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
# Stale lists, or lists without a newly added architecture, lack packages; another apt run may hold the lock.
apt=($sudo apt-get -o DPkg::Lock::Timeout=300 -y --no-install-recommends)
if ! "${apt[@]}" install "${missing[@]}"; then
  "${apt[@]}" update
  "${apt[@]}" install "${missing[@]}"
fi
