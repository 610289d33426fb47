#!/usr/bin/env bash
# The Windows program and its tests under Wine:
#   1. cross-builds everything for Windows (scripts/build-windows.sh --all);
#   2. runs the Windows test programs under Wine through CTest, in a throwaway prefix on an X
#      server of their own: the connection-file code and its cross-check against the system's
#      own profile reader, the Win32 window, the window probe, the executable's imports;
#   3. drives the .exe under Wine against a throwaway MariaDB (program_wine_tests, a Linux test
#      program with a prefix and an X server of its own).
# Installs what is missing first. Leaves nothing behind but the build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
unset LANGUAGE
. scripts/x-session.sh

bash scripts/build-windows.sh --all
bash scripts/bootstrap.sh
bash scripts/configure-linux.sh build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target program_wine_tests

work=$(mktemp -d)
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  x_session_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Wine keeps its server's socket under TMPDIR.
mkdir "$work/tmp" "$work/x"
export TMPDIR="$work/tmp"
# A new prefix writes menus and file associations for the desktop under HOME
# (~/.config/menus, ~/.local/share/applications, …): the run has a HOME of its own.
mkdir "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

# The Windows test programs' windows need no window manager.
x_session_start "$work/x"
(
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml="
  # A prefix whose first process starts without a display shows no windows afterwards.
  wineboot --init >/dev/null 2>&1
  # The drive-path cases create C:\Velmarotex, which is only allowed in this throwaway prefix.
  export CRD_THROWAWAY_WINE_PREFIX=1
  ctest --test-dir build-windows --output-on-failure --parallel 4 --timeout 300
)

CRD_WINDOWS_PROGRAM="$PWD/build-windows/criar-credenciadora-rede.exe" \
  CRD_WINDOW_PROBE="$PWD/build-windows/tests/windows/crd-window-probe.exe" \
  build/tests/wine/program_wine_tests
