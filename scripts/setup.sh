#!/usr/bin/env bash
# Installs the Debian packages Velkor builds, runs and tests with; does nothing
# when all of them are already there.
set -euo pipefail

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# --- arm64: what the cross-build and its emulated test run need (`setup.sh arm64`) -------------------
# The target's libraries come as Debian's arm64 packages beside the native ones (all Multi-Arch: same,
# so apt keeps both sides at one version); qemu-user-static runs the arm64 programs.
if [ "${1:-}" = "arm64" ]; then
  arm64_packages=(
    crossbuild-essential-arm64 qemu-user-static
    libglfw3-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libimgui-dev:arm64 libstb-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64 libx11-dev:arm64 libxdamage-dev:arm64
  )
  arm64_missing=()
  for p in "${arm64_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      arm64_missing+=("$p")
    fi
  done
  [ ${#arm64_missing[@]} -eq 0 ] && exit 0
  echo "Installing: ${arm64_missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
  fi
  # The lists of a machine that never had arm64 lack its packages; another apt run may hold the lock.
  apt=($sudo apt-get -o DPkg::Lock::Timeout=300 -y --no-install-recommends)
  if ! "${apt[@]}" install "${arm64_missing[@]}"; then
    "${apt[@]}" update
    "${apt[@]}" install "${arm64_missing[@]}"
  fi
  exit 0
fi
# --- end of arm64 -------------------------------------------------------------------------------------

packages=(
  g++ cmake pkg-config make
  libglfw3-dev libgles-dev libegl-dev libimgui-dev libstb-dev libglm-dev
  fonts-open-sans fonts-font-awesome
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick libxdamage-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
