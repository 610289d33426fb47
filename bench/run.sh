#!/usr/bin/env bash
# Builds the program and the benchmark, then measures (see bench/BenchMain.cpp). With --quick it
# only proves that the measurement runs; without, it writes the figures to docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target criar-credenciadora-rede crd-bench

if [ "${1:-}" = "--quick" ]; then
  build/bench/crd-bench build/app/criar-credenciadora-rede --quick
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
build/bench/crd-bench build/app/criar-credenciadora-rede | tee "$report"
{
  cat <<'TXT'
# Performance

Measured by `bench/run.sh` (a few minutes; `--quick` for a short proof run). It starts its own
throwaway MariaDB server, runs the real program under Xvfb, and compares it with the plain
`mariadb` command-line client doing the same work. Ratios above 1 mean the program takes longer.
Timings vary between machines and runs; read the ratios, not the milliseconds.

TXT
  cat "$report"
} >docs/performance.md
echo "written: docs/performance.md"
