#!/usr/bin/env bash
# Builds the plain build and runs Velkor's benchmarks; their figures are the ones in the README.
# Run on an otherwise idle machine. Some measurements stream data for a while (a minute at most).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh || exit 1
cmake -S . -B build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build/main -j "$(nproc)" >/dev/null || exit 1

run() { # <title> <command...>
  echo "== $1"; shift
  if [ -x "$1" ]; then "$@"; else echo "(not built: $1)"; fi
}

run "Row parser (one core)" build/main/bench/application/acquisition/rowParserBench
run "Reader end to end through a pty (11.5 KB/s, 100 KB/s, 1 MB/s; 6 s each without and with recording)" build/main/bench/application/acquisition/readerEndToEndBench 6
run "Plot frame (three lines, legend, two cursor lines)" build/main/layers/implot/bench/plotFrameBench
run "Dashboard frame (3 channels, every view on)" build/main/bench/application/ui/dashboardFrameBench
run "Model loading (OBJ of 100,000 triangles, two materials)" build/main/bench/application/components/objLoaderBench
run "Texture memory of models whose small files claim large images (needs X)" \
  build/main/bench/application/components/textureMemoryBench
run "JPEG decoding: files made to keep the decoder busy beside real images of 4096 by 4096" \
  build/main/bench/application/components/textureDecodeBench
run "Instruments: one call of each artificial horizon and bar style" build/main/bench/application/ui/instrumentsBench
run "3D model viewer: frame with the default model turning, loading the default model (needs X)" \
  build/main/bench/application/ui/viewer3DBench
run "Program: start-up, memory and frame CPU while streaming 4,000 rows/s (60 s), then 20 s recording" build/main/bench/application/appBench 60 4000 20
