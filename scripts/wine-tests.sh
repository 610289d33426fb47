#!/usr/bin/env bash
# Cross-builds the connection-file code, its tests and the program's resources for 32-bit
# Windows, and runs the tests under Wine in a throwaway prefix, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap-windows.sh
cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCRD_SETTINGS_ONLY=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win32 --parallel

prefix=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
wineboot --init >/dev/null 2>&1
# The drive-path cases create C:\Velmarotex, which is only allowed in this throwaway prefix.
export CRD_THROWAWAY_WINE_PREFIX=1
ctest --test-dir build-win32 --output-on-failure
