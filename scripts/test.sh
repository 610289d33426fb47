#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the unit, database and window tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
bash scripts/configure-linux.sh build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel

# Qt wants a runtime folder of the user's alone; without one it makes /tmp/runtime-$USER and
# leaves it there. The tests get one of their own, removed with the run, and a cache folder in
# it: fontconfig, as a user whose system font cache is older than the fonts, writes its own
# under ~/.cache otherwise.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" XDG_CACHE_HOME="$runtime/cache"
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
