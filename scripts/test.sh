#!/usr/bin/env bash
# Installs what is missing, builds Velkor and runs every test:
#   - the unit tests again with AddressSanitizer + UndefinedBehaviorSanitizer,
#   - the reader-thread tests again with ThreadSanitizer,
#   - the fuzz targets (fuzz_* and *Fuzz) for a fixed number of runs each,
#   - then the whole suite of the plain build (its CTest summary closes the output).
# Quick when nothing changed: the build folders under build/ are reused.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh || { echo "setup failed"; exit 1; }

jobs="$(nproc)"
failed=0

configure_and_build() { # <dir> <cmake args...>
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" 2>&1 | grep -E -A12 'warning:|error:|CMake Error|\*\*\*' ; return "${PIPESTATUS[0]}"
}

mkdir -p build

# Also in force while the builds list each test program's cases: the window-system and GL libraries keep
# allocations until exit, which the leak checker would report as a failed listing.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# A display for the tests that open a real window.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    trap 'kill $xvfb_pid 2>/dev/null' EXIT
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi

echo "== build: plain"
configure_and_build build/main || { echo "build failed"; exit 1; }
echo "== build: address + undefined sanitizers"
configure_and_build build/asan -DVELKOR_SANITIZE=address -DVELKOR_BUILD_BENCHMARKS=OFF || { echo "asan build failed"; exit 1; }
echo "== build: thread sanitizer"
configure_and_build build/tsan -DVELKOR_SANITIZE=thread -DVELKOR_BUILD_BENCHMARKS=OFF || { echo "tsan build failed"; exit 1; }

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz"
  CC=clang CXX=clang++ configure_and_build build/fuzz -DVELKOR_FUZZ=ON -DVELKOR_BUILD_TESTS=OFF -DVELKOR_BUILD_BENCHMARKS=OFF \
    || { echo "fuzz build failed"; exit 1; }
  for target in build/fuzz/fuzz/fuzz_* build/fuzz/fuzz/*Fuzz; do
    [ -x "$target" ] || continue
    # Seeds under fuzz/corpus/<target>/ are read only: what the run finds goes to a fresh folder of the
    # build, so every run starts from the same inputs.
    corpus=()
    seeds="fuzz/corpus/$(basename "$target")"
    if [ -d "$seeds" ]; then
      rm -rf "$target.corpus" && mkdir -p "$target.corpus"
      corpus=("$target.corpus" "$seeds")
    fi
    if "$target" "${corpus[@]}" -runs=200000 -max_len=4096 -seed=1 >"$target.log" 2>&1; then
      echo "$(basename "$target"): $(grep -m1 -o 'Done [0-9]* runs' "$target.log")"
    else
      tail -40 "$target.log"; echo "$(basename "$target"): FAILED"; failed=1
    fi
  done
fi

echo "== tests: address + undefined sanitizers (unit)"
(cd build/asan && ctest -L unit --output-on-failure -j "$jobs" 2>&1 | tail -n 25) || failed=1
echo "== tests: thread sanitizer (reader)"
(cd build/tsan && ctest -L reader --output-on-failure -j "$jobs" 2>&1 | tail -n 25) || failed=1

echo "== tests: all"
(cd build/main && ctest --output-on-failure -j "$jobs") || failed=1
exit $failed
