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

run "Row parser (one core)" build/main/bench/acquisition/bench_row_parser
run "Reader end to end through a pty (11.5 KB/s, 100 KB/s, 1 MB/s; 6 s each without and with recording)" build/main/bench/acquisition/bench_reader_end_to_end 6
run "Plot frame (three lines, legend, two cursor lines)" build/main/bench/plotting/bench_plot_frame
run "Dashboard frame (3 channels, every view on)" build/main/bench/dashboard/bench_dashboard_frame
run "Program: start-up, memory and frame CPU while streaming 4,000 rows/s (60 s), then 20 s recording" build/main/bench/app/bench_app 60 4000 20
