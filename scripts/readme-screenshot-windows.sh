#!/usr/bin/env bash
# Makes docs/window-windows.png, the README's picture of the Windows program as an operator sees
# it: the .exe under Wine, beside a connection.conf for a sample database of its own, with the
# window before the press, the success box and the window after it. Everything it starts (an X
# server, a window manager, a Wine prefix, the sample database) lives in a temporary folder that
# goes with the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
unset LANGUAGE
. scripts/x-session.sh

bash scripts/build-windows.sh --all >/dev/null
bash scripts/bootstrap.sh
bash scripts/configure-linux.sh build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target crd-sample-server crd-operator-text >/dev/null

# The window and its box are found by what they show, as text/OperatorTexts.h has it.
text() { build/tests/crd-operator-text "$1"; }
caption=$(text kWindowCaption)
button=$(text kButtonCaption)
success=$(text kSuccessCaption)
not_registered=$(text kNotRegisteredStatus)
probe_exe="$PWD/build-windows/tests/windows/crd-window-probe.exe"

work=$(mktemp -d)
pids=()
server=
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  x_session_stop
  exec 7>&- 2>/dev/null || true
  [ -z "$server" ] || wait "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Wine keeps its server's socket under TMPDIR, and a new prefix writes desktop menus under HOME.
mkdir "$work/tmp" "$work/home" "$work/shots" "$work/x"
export TMPDIR="$work/tmp" HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

x_session_start "$work/x" --window-manager

# A prefix whose first process starts without a display shows no windows afterwards.
wineboot --init >/dev/null 2>&1
# Wine draws the frames and captions itself, as Windows does, rather than the window manager.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

# The program in its installation folder, beside the connection file that the sample server
# writes; the sample server serves while its input stays open.
folder="$WINEPREFIX/drive_c/Velmarotex"
mkdir -p "$folder"
cp build-windows/criar-credenciadora-rede.exe "$folder/"
mkfifo "$work/requests"
setsid build/tests/crd-sample-server "$folder" <"$work/requests" >"$work/server.out" 2>&1 &
server=$!
exec 7>"$work/requests"
for _ in $(seq 600); do
  grep -q '^ready' "$work/server.out" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$work/server.out" >&2; exit 1; }
  sleep 0.1
done

probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }

# Saves the window with that caption as the probe finds it on the screen, once it has painted.
grab() {
  local report x y width height
  report=$(probe window "$1" --wait 30000) || { echo "no window \"$1\"" >&2; exit 1; }
  IFS=', x' read -r x y width height <<<"$(sed -n 's/^window=//p' <<<"$report")"
  sleep 0.5
  import -window root -crop "${width}x${height}+${x}+${y}" +repage "$2"
}

wine 'C:\Velmarotex\criar-credenciadora-rede.exe' >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
grab "$caption" "$work/shots/1-before.png"
probe click "$caption" "$button" --wait 30000 >/dev/null || { echo "cannot press" >&2; exit 1; }
grab "$success" "$work/shots/2-box.png"
probe click "$success" OK --wait 30000 >/dev/null || { echo "cannot close the box" >&2; exit 1; }
probe gone "$success" --wait 30000 >/dev/null || { echo "the box stayed" >&2; exit 1; }
# The status line shows the new identifier once the box is closed.
for _ in $(seq 300); do
  window=$(probe window "$caption") || window=
  [ -n "$window" ] && ! grep -qF "$not_registered" <<<"$window" && break
  sleep 0.1
done
grab "$caption" "$work/shots/3-after.png"
probe close "$caption" >/dev/null
wait "$program" || { echo "the program ended with an error" >&2; exit 1; }

mkdir -p docs
convert "$work/shots/1-before.png" "$work/shots/2-box.png" "$work/shots/3-after.png" \
  -background white -gravity center -splice 0x8 -append -strip docs/window-windows.png
echo "docs/window-windows.png"
