#!/usr/bin/env bash
# Builds the programs and the benchmarks, then measures: the Linux program against the mariadb
# client (bench/BenchMain.cpp), and the Windows program's start under Wine against a bare window
# (bench/WineLaunchMain.cpp). With --quick it only proves that the measurements run; without, it
# writes the figures to docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

quick=()
[ "${1:-}" = "--quick" ] && quick=(--quick)

bash scripts/bootstrap.sh
bash scripts/build-windows.sh --all >/dev/null
bash scripts/configure-linux.sh build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target criar-credenciadora-rede crd-bench crd-bench-wine

report=$(mktemp)
trap 'rm -f "$report"' EXIT
build/bench/crd-bench build/app/criar-credenciadora-rede "${quick[@]}" | tee "$report"
echo >>"$report"
build/bench/crd-bench-wine build-windows/criar-credenciadora-rede.exe \
  build-windows/bench/win32/crd-floor-window.exe \
  build-windows/bench/win32/crd-floor-window-controls.exe "${quick[@]}" | tee -a "$report"
[ ${#quick[@]} -eq 0 ] || exit 0
{
  cat <<'TXT'
# Performance

Measured by `bench/run.sh` (a few minutes; `--quick` for a short proof run). It starts its own
throwaway MariaDB server, runs the real program under Xvfb, and compares it with the plain
`mariadb` command-line client doing the same work; then it starts the Windows program under Wine
and compares it with a bare Win32 window that connects with the same Connector/C build, runs the
same lookup and then shows itself (`bench/win32/`). Ratios above 1 mean the program takes longer.
Timings vary between machines and runs; read the ratios, not the milliseconds.

TXT
  cat "$report"
} >docs/performance.md
echo "written: docs/performance.md"
