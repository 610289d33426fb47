#!/usr/bin/env bash
# The tool's main job on a sample database: installs what is missing, builds, starts a sample
# MariaDB (its data kept in .sample/ between runs), puts a copy of the program beside a
# hex-encoded connection.conf and opens the window. Without a display it runs the program under
# Xvfb, presses the button, saves screenshots and prints the rows written.
#
#   scripts/demo.sh            the window on your display, or the headless run when there is none
#   scripts/demo.sh --headless always the headless run
#   scripts/demo.sh --fresh    start again from the sample rows
# CRD_SAMPLE_FOLDER moves the sample folder elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

headless=0
fresh=0
for argument in "$@"; do
  case "$argument" in
    --headless) headless=1 ;;
    --fresh) fresh=1 ;;
    *) echo "unknown option: $argument" >&2; exit 2 ;;
  esac
done
[ -n "${DISPLAY:-}" ] || headless=1

bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target criar-credenciadora-rede crd-sample-server

sample="${CRD_SAMPLE_FOLDER:-$root/.sample}"
[ "$fresh" = 0 ] || rm -rf "$sample"
mkdir -p "$sample/program" "$sample/screenshots"
cp build/app/criar-credenciadora-rede "$sample/program/"

# The sample server serves while its standard input stays open; the fifo keeps it open and
# carries our requests ("rows").
work=$(mktemp -d)
pids=()
cleanup() {
  exec 7>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkfifo "$work/requests"
build/tests/crd-sample-server --keep "$sample/db" "$sample/program" <"$work/requests" >"$work/server.out" 2>&1 &
pids+=($!)
exec 7>"$work/requests"
for _ in $(seq 600); do
  grep -q '^ready' "$work/server.out" 2>/dev/null && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$work/server.out" >&2; exit 1; }
  sleep 0.1
done
echo "Sample database: $(grep '^ready' "$work/server.out" | cut -d' ' -f2)"

show_rows() {
  local before
  before=$(wc -l <"$work/server.out")
  echo rows >&7
  for _ in $(seq 100); do
    tail -n +"$((before + 1))" "$work/server.out" | grep -q '^\.$' && break
    sleep 0.05
  done
  tail -n +"$((before + 1))" "$work/server.out" | grep -v '^\.$'
}

if [ "$headless" = 0 ]; then
  echo "Opening the window; close it to end the demo."
  "$sample/program/criar-credenciadora-rede"
  show_rows
  exit 0
fi

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

wait_for_window() {
  local found=""
  for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$found" ] && break
    sleep 0.05
  done
  echo "$found"
}

"$sample/program/criar-credenciadora-rede" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
window=$(wait_for_window '^Criar credenciadora REDE')
[ -n "$window" ] || { echo "the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 0.3
import -window "$window" -frame "$sample/screenshots/1-before.png"

xdotool mousemove --window "$window" 144 45 click 1
box=$(wait_for_window '^(Sucesso|Atenção|criar-credenciadora-rede)$')
[ -n "$box" ] || { echo "no message box after the press" >&2; exit 1; }
sleep 0.3
import -window "$box" -frame "$sample/screenshots/2-box.png"
echo "The press answered: $(xdotool getwindowname "$box")"
xdotool windowactivate --sync "$box" key Return
sleep 0.5
import -window "$window" -frame "$sample/screenshots/3-after.png"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
wait "$program" || true

echo "Screenshots:"
ls -1 "$sample/screenshots/"*.png | sed "s|^$root/||; s|^|  |"
echo "Rows in the sample database:"
show_rows
