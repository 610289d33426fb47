#!/usr/bin/env bash
# Builds the Windows program: one self-contained 32-bit executable,
# build-windows/criar-credenciadora-rede.exe, cross-built here with MinGW-w64 against our own
# static build of MariaDB Connector/C. Installs what is missing first (the cross compiler, Wine
# for the tests, and the tools that fetch Connector/C from Debian's source package).
#
#   scripts/build-windows.sh           the program
#   scripts/build-windows.sh --all     the program, the Windows test programs and the benchmark's
#                                      Windows parts
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

targets=(--target criar-credenciadora-rede)
[ "${1:-}" = "--all" ] && targets=()

bash scripts/bootstrap-windows.sh
connector=$(bash scripts/connector-c.sh windows | tail -n 1)
# What goes into the program, also kept in build-windows/components.txt; the notices must name it.
mkdir -p build-windows
bash scripts/components.sh windows "$connector" build-windows/components.txt
# CMake reads the toolchain only when it first configures a build folder, and warns of it as
# unused on every later run.
toolchain=()
[ -f build-windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake)
cmake -S . -B build-windows -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCRD_CONNECTOR_C_ROOT="$connector" >/dev/null
cmake --build build-windows --parallel "${targets[@]}"
echo "build-windows/criar-credenciadora-rede.exe"
