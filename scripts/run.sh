#!/usr/bin/env bash
# Installs what is missing, builds Velkor (the plain build in build/main, as the test command does) and its
# virtual serial device (build/main/tools/virtualDevice/velkor_virtual_device), lays out a working
# directory run/ with the fonts, the shader files and the model viewer's default model, and starts the
# program there.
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
# The model viewer's shaders in shader/, its default model under application/ and, for its "Load IMU Model"
# button, the same files one level above the working directory.
mkdir -p "$run/shader"
cp -u "$root"/resources/shader/*.shader "$run/shader/"
for models in "$run/application/3D Models/IMU/Model" "$run/../3D Models/IMU/Model"; do
  mkdir -p "$models"
  cp -u "$root/application/3D Models/IMU/Model/"* "$models/"
done

cd "$run"
exec "$root/build/main/application/velkor"
