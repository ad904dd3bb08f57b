#!/usr/bin/env bash
# Installs what is missing, builds Velkor and runs its tests. With no argument, every stage in this order:
#   fuzz      every fuzz target for a fixed number of runs (clang build in build/fuzz),
#   asan      the unit tests with AddressSanitizer + UndefinedBehaviorSanitizer (build/asan),
#   tsan      the reader-thread tests with ThreadSanitizer (build/tsan),
#   shuffled  each headless test program (unit, reader) whole in one process, its cases shuffled with a fresh
#             seed (build/main),
#   arm64     an arm64 cross-build whose tests all run under user-mode emulation (its own CTest summary),
#   all       the whole suite of the plain build (build/main; its CTest summary closes the output).
# The plain and both sanitizer builds are made first. `bash scripts/test.sh <stage>` runs one stage alone,
# building only what that stage needs. JOBS=N sets the parallelism of the builds and of CTest (default: the
# number of processors).
#
# Every stage's whole output stays in a log file under build/ whose path is printed (the all stage's,
# build/main.test.log, before its summary): sanitizer and fuzz reports are never cut. Quick when nothing changed: the build folders under build/ are reused.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1

stages=(fuzz asan tsan shuffled arm64 all)
stage="${1:-}"
case "$stage" in
  ""|fuzz|asan|tsan|shuffled|arm64|all) ;;
  *) echo "usage: bash scripts/test.sh [$(IFS='|'; echo "${stages[*]}")]" >&2; exit 2 ;;
esac

bash scripts/setup.sh || { echo "setup failed"; exit 1; }

jobs="${JOBS:-$(nproc)}"
failed=0

declare -A built=()
configure_and_build() { # <dir> <cmake args...>: once per run
  local dir="$1"; shift
  [ -n "${built[$dir]:-}" ] && return 0
  mkdir -p build
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; echo "configure log: $dir.configure.log"; return 1; }
  # The whole build output stays in its log; shown here are its warnings and errors.
  cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1
  local status=$?
  grep -E -A12 'warning:|error:|CMake Error|\*\*\*' "$dir.build.log"
  [ "$status" -eq 0 ] || { echo "build log: $dir.build.log"; return 1; }
  built[$dir]=1
}
build_plain() { configure_and_build build/main; }
build_asan() { configure_and_build build/asan -DVELKOR_SANITIZE=address -DVELKOR_BUILD_BENCHMARKS=OFF; }
build_tsan() { configure_and_build build/tsan -DVELKOR_SANITIZE=thread -DVELKOR_BUILD_BENCHMARKS=OFF; }

# CTest in a build folder, its whole output (every failing test's, sanitizer reports included, uncut) kept
# in <log>; shown here are the summary and, when something failed, the failing tests.
run_ctest() { # <build dir> <log> <ctest args...>
  local dir="$1" log="$2"; shift 2
  if (cd "$dir" && ctest --output-on-failure --test-output-size-failed 0 -j "$jobs" "$@" >"$root/$log" 2>&1); then
    sed -n '/tests passed/,$p' "$log"
    echo "log: $log"
  else
    sed -n '/tests passed/,$p' "$log"
    echo "FAILED, whole log with every report: $log"
    return 1
  fi
}

# Also in force while the builds list each test program's cases: the window-system and GL libraries keep
# allocations until exit, which the leak checker would report as a failed listing.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# A display for the tests that open a real window.
start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    trap 'kill $xvfb_pid 2>/dev/null' EXIT
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    return 0
  done
  echo "no free display number for Xvfb"; return 1
}

# --- fuzz --------------------------------------------------------------------------------------------
# The fuzz build makes the font check's seeds into build/fuzz/fuzz/fontSeeds.
fuzz_stage() {
  echo "== fuzz targets"
  CC=clang CXX=clang++ configure_and_build build/fuzz -DVELKOR_FUZZ=ON -DVELKOR_BUILD_TESTS=OFF \
    -DVELKOR_BUILD_BENCHMARKS=OFF || { echo "fuzz build failed"; return 1; }
  local targets=(build/fuzz/fuzz/*Fuzz) status=0
  [ -x "${targets[0]}" ] || { echo "fuzz: no targets in build/fuzz/fuzz"; return 1; }
  for target in "${targets[@]}"; do
    local name args
    name="$(basename "$target")"
    # Seeds are read only: what a run finds goes to a fresh folder of the build, so every run starts from
    # the same inputs. Each target's runs are chosen to take well under a minute here.
    rm -rf "$target.corpus" && mkdir -p "$target.corpus"
    case "$name" in
      fontFileFuzz)
        [ -d build/fuzz/fuzz/fontSeeds ] || { echo "$name: FAILED, the fuzz build made no font seeds"; status=1; continue; }
        args=(-runs=2000 -max_len=262144 "$target.corpus" build/fuzz/fuzz/fontSeeds) ;;
      layoutFileFuzz) args=(-runs=20000 -max_len=4096 -rss_limit_mb=1024 -malloc_limit_mb=1024 "$target.corpus" "fuzz/corpus/$name") ;;
      textureImageFuzz) args=(-runs=500000 -max_len=16384 -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=3 "$target.corpus" "fuzz/corpus/$name") ;;
      *) args=(-runs=200000 -max_len=4096 "$target.corpus")
         [ -d "fuzz/corpus/$name" ] && args+=("fuzz/corpus/$name") ;;
    esac
    # A crash, a leak or a time-out is kept in the build folder too, not in the checkout.
    if "$target" "${args[@]}" -seed=1 -artifact_prefix="$target." >"$target.log" 2>&1; then
      echo "$name: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$target.log"), log: $target.log"
    else
      tail -40 "$target.log"
      echo "$name: FAILED, whole report: $target.log, the input beside it ($target.crash-*, .timeout-*, ...)"; status=1
    fi
  done
  return $status
}

# --- sanitizers --------------------------------------------------------------------------------------
asan_stage() {
  echo "== tests: address + undefined sanitizers (unit)"
  build_asan || { echo "asan build failed"; return 1; }
  run_ctest build/asan build/asan.test.log -L unit
}

tsan_stage() {
  echo "== tests: thread sanitizer (reader)"
  build_tsan || { echo "tsan build failed"; return 1; }
  run_ctest build/tsan build/tsan.test.log -L reader
}

# --- shuffled ----------------------------------------------------------------------------------------
# CTest runs one case per process; a test program run by hand runs all its cases in one, in any order.
# Each headless program once that way, shuffled; the seed repeats a failing order (--gtest_random_seed=N).
shuffled_stage() {
  local seed=$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 )) status=0 programs
  echo "== tests: each headless test program in one process, shuffled (--gtest_shuffle --gtest_random_seed=$seed)"
  build_plain || { echo "build failed"; return 1; }
  programs="$(cd build/main && ctest -L 'unit|reader' -N -V \
    | sed -n 's/^[0-9]*: Test command: \([^ ]*\) .*/\1/p' | awk '!seen[$0]++')"
  [ -n "$programs" ] || { echo "shuffled: no test programs found in build/main"; return 1; }
  for program in $programs; do
    if ! (cd build/main && "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$program.shuffled.log" 2>&1); then
      grep -E '^\[  FAILED  \]|Failure' "$program.shuffled.log" | head -20
      echo "$(basename "$program"): FAILED with --gtest_shuffle --gtest_random_seed=$seed, log: $program.shuffled.log"
      status=1
    fi
  done
  echo "shuffled: $(echo "$programs" | wc -l) programs, seed $seed, logs: <program>.shuffled.log beside each"
  return $status
}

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
  mkdir -p build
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
  run_ctest build/arm64 build/arm64.test.log || return 1
  echo "arm64: done in $((SECONDS - started)) s"
}
# --- end of arm64 ------------------------------------------------------------------------------------

# Its log path comes before the summary: CTest's closing lines close the whole command's output.
all_stage() {
  echo "== tests: all"
  build_plain || { echo "build failed"; return 1; }
  echo "log (every failing test's output, uncut): build/main.test.log"
  (cd build/main && ctest --output-on-failure --test-output-size-failed 0 -j "$jobs" >"$root/build/main.test.log" 2>&1)
  local status=$?
  sed -n '/tests passed/,$p' build/main.test.log
  return $status
}

[ "$stage" = fuzz ] || start_display || exit 1

if [ -n "$stage" ]; then
  "${stage}_stage" || failed=1
  exit $failed
fi

echo "== build: plain"
build_plain || { echo "build failed"; exit 1; }
echo "== build: address + undefined sanitizers"
build_asan || { echo "asan build failed"; exit 1; }
echo "== build: thread sanitizer"
build_tsan || { echo "tsan build failed"; exit 1; }
for s in "${stages[@]}"; do
  "${s}_stage" || failed=1
done
exit $failed
