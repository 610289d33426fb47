#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (leak checking on) and
# runs the whole test suite once that way.
set -euo pipefail
cd "$(dirname "$0")/.."

# GCC's sanitizer runtimes come with the build packages: nothing extra to install.
bash scripts/bootstrap.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
bash scripts/configure-linux.sh --sanitize build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan --parallel
# Qt wants a runtime folder of the user's alone; without one it makes /tmp/runtime-$USER and
# leaves it there. The tests get one of their own, removed with the run, and a cache folder in
# it: fontconfig, as a user whose system font cache is older than the fonts, writes its own
# under ~/.cache otherwise.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" XDG_CACHE_HOME="$runtime/cache"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"
cd build-asan
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
