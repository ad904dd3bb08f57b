#!/usr/bin/env bash
# Installs what is missing, builds Velkor (the plain build in build/main, as the test command does) and its
# virtual serial device (build/main/tools/virtualDevice/velkor_virtual_device), lays out a working
# directory run/ with the fonts and the shader files, and starts the program there.
# Quick when nothing changed: the build folder and the working directory are reused; imgui.ini, CSV
# recordings and the terminal log stay in run/ from one start to the next.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh

mkdir -p build
if [ ! -f build/main/CMakeCache.txt ]; then
  cmake -S "$root" -B build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/main.configure.log 2>&1 \
    || { cat build/main.configure.log; exit 1; }
fi
# The program, and the virtual serial device for trying it without hardware.
cmake --build build/main -j "$(nproc)" --target velkor velkor_virtual_device

# The program finds its fonts in fonts/ and its shader files in its working directory.
run="$root/run"
mkdir -p "$run/fonts"
ln -sfn /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf "$run/fonts/OpenSans-Regular.ttf"
ln -sfn /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf "$run/fonts/fontawesome-webfont.ttf"
for shader in trivs.shader trifs.shader; do
  cp -u "$root/resources/$shader" "$run/$shader"
done

cd "$run"
exec "$root/build/main/application/velkor"
