#!/usr/bin/env bash
# Installs what is missing, builds Velkor and runs every test:
#   - the unit tests again with AddressSanitizer + UndefinedBehaviorSanitizer,
#   - the reader-thread tests again with ThreadSanitizer,
#   - every fuzz target for a fixed number of runs,
#   - each headless test program (unit, reader) whole in one process, its cases shuffled with a fresh seed,
#   - an arm64 cross-build whose tests all run under user-mode emulation (its own CTest summary),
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
  echo "== fuzz targets"
  CC=clang CXX=clang++ configure_and_build build/fuzz -DVELKOR_FUZZ=ON -DVELKOR_BUILD_TESTS=OFF -DVELKOR_BUILD_BENCHMARKS=OFF \
    || { echo "fuzz build failed"; exit 1; }
  # The font check's seeds: the two fonts the program ships with, the damaged font the tests keep, and
  # copies cut short and overwritten in their glyph data.
  font_seeds=build/fuzz/fontSeeds
  rm -rf "$font_seeds" && mkdir -p "$font_seeds"
  text_font=/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf
  icon_font=/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf
  cp "$text_font" "$icon_font" tests/graphicsBackbone/graphics/fonts/openSansCorruptCmap.ttf "$font_seeds"/
  head -c 60000 "$text_font" >"$font_seeds/textCut.ttf"
  cp "$text_font" "$font_seeds/textOverwritten.ttf"
  printf '\200\000\377\377\177\377' | dd of="$font_seeds/textOverwritten.ttf" bs=1 seek=100000 conv=notrunc 2>/dev/null
  cp "$icon_font" "$font_seeds/iconsOverwritten.ttf"
  printf '\377\377\377\377\377\377\377\377' | dd of="$font_seeds/iconsOverwritten.ttf" bs=1 seek=80000 conv=notrunc 2>/dev/null
  for target in build/fuzz/fuzz/*Fuzz; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    # Seeds are read only: what a run finds goes to a fresh folder of the build, so every run starts from
    # the same inputs. Each target's runs are chosen to take well under a minute here.
    rm -rf "$target.corpus" && mkdir -p "$target.corpus"
    case "$name" in
      fontFileFuzz) args=(-runs=2000 -max_len=262144 "$target.corpus" "$font_seeds") ;;
      layoutFileFuzz) args=(-runs=20000 -max_len=4096 -rss_limit_mb=1024 -malloc_limit_mb=1024 "$target.corpus" fuzz/corpus/layoutFileFuzz) ;;
      *) args=(-runs=200000 -max_len=4096 "$target.corpus")
         [ -d "fuzz/corpus/$name" ] && args+=("fuzz/corpus/$name") ;;
    esac
    if "$target" "${args[@]}" -seed=1 >"$target.log" 2>&1; then
      echo "$name: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$target.log")"
    else
      tail -40 "$target.log"; echo "$(basename "$target"): FAILED"; failed=1
    fi
  done
fi

echo "== tests: address + undefined sanitizers (unit)"
(cd build/asan && ctest -L unit --output-on-failure -j "$jobs" 2>&1 | tail -n 25) || failed=1
echo "== tests: thread sanitizer (reader)"
(cd build/tsan && ctest -L reader --output-on-failure -j "$jobs" 2>&1 | tail -n 25) || failed=1

# CTest runs one case per process; a test program run by hand runs all its cases in one, in any order.
# Each headless program once that way, shuffled; the seed repeats a failing order (--gtest_random_seed=N).
seed=$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))
echo "== tests: each headless test program in one process, shuffled (--gtest_shuffle --gtest_random_seed=$seed)"
programs="$(cd build/main && ctest -L 'unit|reader' -N -V \
  | sed -n 's/^[0-9]*: Test command: \([^ ]*\) .*/\1/p' | awk '!seen[$0]++')"
for program in $programs; do
  if ! (cd build/main && "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$program.shuffled.log" 2>&1); then
    grep -E '^\[  FAILED  \]|Failure' "$program.shuffled.log" | head -20
    echo "$(basename "$program"): FAILED with --gtest_shuffle --gtest_random_seed=$seed"; failed=1
  fi
done
echo "shuffled: $(echo "$programs" | wc -l) programs, seed $seed"

# --- arm64 -------------------------------------------------------------------------------------------
# The program and its tests cross-built for 64-bit Arm (cmake/Arm64Toolchain.cmake), every test run under
# qemu's user-mode emulation with its own CTest summary. The sanitizer builds, the fuzz targets and the
# benchmarks stay native.
arm64_emulation_ready() { # registers qemu for arm64 programs with the kernel unless done, then tries one
  local binfmt=/proc/sys/fs/binfmt_misc conf=/usr/lib/binfmt.d/qemu-aarch64.conf sudo=""
  local probe="$root/build/arm64.probe"
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo -n"; fi
  if [ ! -e "$binfmt/qemu-aarch64" ]; then
    [ -r "$conf" ] || return 1
    [ -e "$binfmt/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || return 1
    $sudo sh -c "cat '$conf' > '$binfmt/register'" 2>/dev/null || return 1
  fi
  [ -x "$probe" ] || echo 'int main(void) { return 0; }' | aarch64-linux-gnu-gcc -x c - -o "$probe" || return 1
  "$probe" 2>/dev/null
}

arm64_stage() {
  echo "== arm64: cross-build, then every test under emulation"
  local started=$SECONDS
  bash scripts/setup.sh arm64 || { echo "arm64 setup failed"; return 1; }
  if ! arm64_emulation_ready; then
    # CI's machine can (root, binfmt_misc in the kernel): there a skip would hide a broken stage.
    echo "arm64: skipped, this machine cannot run arm64 programs (no binfmt_misc entry for qemu-aarch64, and none can be registered)"
    [ "${CI:-}" = "true" ] && return 1
    return 0
  fi
  configure_and_build build/arm64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/Arm64Toolchain.cmake" \
    -DVELKOR_BUILD_BENCHMARKS=OFF || { echo "arm64 build failed"; return 1; }
  # The whole log stays in build/arm64.test.log; shown here are the summary and what failed.
  if (cd build/arm64 && ctest --output-on-failure -j "$jobs" >../arm64.test.log 2>&1); then
    sed -n '/tests passed/,$p' build/arm64.test.log
    echo "arm64: done in $((SECONDS - started)) s"
  else
    grep -v -E '^ *Start |Passed +[0-9.]+ sec' build/arm64.test.log
    return 1
  fi
}
arm64_stage || failed=1
# --- end of arm64 ------------------------------------------------------------------------------------

echo "== tests: all"
(cd build/main && ctest --output-on-failure -j "$jobs") || failed=1
exit $failed
