#!/usr/bin/env bash
# Configures a Linux build folder (the program, the tests, the benchmark) against this clone's own
# static Connector/C, which scripts/connector-c.sh builds first when it is not there yet, and names
# what the program links in (FOLDER/components.txt, checked against THIRD-PARTY-NOTICES.txt).
# Extra arguments go to CMake.
#
#   scripts/configure-linux.sh FOLDER [CMAKE_ARGUMENT...]              with the Release library
#   scripts/configure-linux.sh --sanitize FOLDER [CMAKE_ARGUMENT...]   with the one built with the
#                                                                      sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."

variant=linux
if [ "${1:-}" = --sanitize ]; then
  variant=linux-sanitize
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--sanitize] FOLDER [CMAKE_ARGUMENT...]" >&2
  exit 2
fi
folder=$1
shift

connector=$(scripts/connector-c.sh "$variant" | tail -n 1)
# What the program links in, also kept in FOLDER/components.txt; the notices must name it.
mkdir -p "$folder"
scripts/components.sh linux "$connector" "$folder/components.txt" >/dev/null
cmake -S . -B "$folder" -G Ninja -DCRD_CONNECTOR_C_ROOT="$connector" "$@"
