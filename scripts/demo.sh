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
. scripts/x-session.sh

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
bash scripts/configure-linux.sh build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target criar-credenciadora-rede crd-sample-server

sample="${CRD_SAMPLE_FOLDER:-$root/.sample}"
[ "$fresh" = 0 ] || rm -rf "$sample"
mkdir -p "$sample/program" "$sample/screenshots"
cp build/app/criar-credenciadora-rede "$sample/program/"

# The sample server serves while its standard input stays open; the fifo keeps it open and
# carries our requests ("rows").
work=$(mktemp -d)
pids=()
server=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  x_session_stop
  # The sample server shuts its database down cleanly once its input closes, and waits for it
  # (a bounded wait of its own). Killed, it would leave the kept database to crash recovery.
  exec 7>&- 2>/dev/null || true
  [ -z "$server" ] || wait "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Qt wants a runtime folder of the user's alone; without one it makes /tmp/runtime-$USER and
# leaves it there. fontconfig writes a cache of its own under ~/.cache when the system's is older
# than the fonts: the run's cache goes with the run.
mkdir -m 700 "$work/runtime"
export XDG_CACHE_HOME="$work/cache"

mkfifo "$work/requests"
# In a session of its own, so that Ctrl-C at the terminal reaches only this script, which then
# closes the server's input.
setsid build/tests/crd-sample-server --keep "$sample/db" "$sample/program" <"$work/requests" \
  >"$work/server.out" 2>&1 &
server=$!
exec 7>"$work/requests"
for _ in $(seq 600); do
  grep -q '^ready' "$work/server.out" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$work/server.out" >&2; exit 1; }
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
  XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/runtime}" "$sample/program/criar-credenciadora-rede"
  show_rows
  exit 0
fi

# Window names with accents are matched only in a UTF-8 locale, and Qt writes a window's legacy
# name right only in one. C.UTF-8 is always there, whatever the caller's locale.
export LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR="$work/runtime"

mkdir "$work/x"
x_session_start "$work/x" --window-manager

# The program's visible window whose name matches, once it holds the keyboard focus (input sent
# before then can go elsewhere), or nothing after 30 seconds.
focused_window() {
  local found=""
  for _ in $(seq 600); do
    if [ -z "$found" ]; then
      found=$(xdotool search --all --onlyvisible --pid "$program" --name "$1" 2>/dev/null |
        head -n 1) || true
    elif [ "$(xdotool getwindowfocus 2>/dev/null)" = "$found" ]; then
      echo "$found"
      return
    else
      xdotool windowactivate "$found" 2>/dev/null || true
    fi
    sleep 0.05
  done
}

# Waits up to 30 seconds for the window to be gone.
wait_until_gone() {
  for _ in $(seq 600); do
    xdotool search --all --onlyvisible --pid "$program" --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# Presses a box's OK with the mouse, as keys typed at a box that is closing can reach the window
# beneath: a Qt message box has its one button in its bottom right corner.
press_ok() {
  local size
  size=$(xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p')
  xdotool mousemove --window "$1" "$((${size% *} - 50))" "$((${size#* } - 23))" click 1
}

"$sample/program/criar-credenciadora-rede" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
window=$(focused_window '^Criar credenciadora REDE')
[ -n "$window" ] || { echo "the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 0.3
import -window "$window" -frame "$sample/screenshots/1-before.png"

xdotool mousemove --window "$window" 144 45 click 1
box_names='^(Sucesso|Atenção|criar-credenciadora-rede)$'
box=$(focused_window "$box_names")
[ -n "$box" ] || { echo "no message box after the press" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 0.3
import -window "$box" -frame "$sample/screenshots/2-box.png"
echo "The press answered: $(xdotool getwindowname "$box")"
press_ok "$box"
wait_until_gone "$box_names" || { echo "the box did not close" >&2; exit 1; }
window=$(focused_window '^Criar credenciadora REDE')
[ -n "$window" ] || { echo "the window did not take the focus back" >&2; exit 1; }
sleep 0.3
import -window "$window" -frame "$sample/screenshots/3-after.png"
# The window manager's Alt+F4 closes the focused window, as an operator closes it.
xdotool key --clearmodifiers alt+F4
for _ in $(seq 600); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program" 2>/dev/null; then
  echo "the program did not end after its window was closed" >&2
  exit 1
fi
wait "$program" || { echo "the program ended with an error" >&2; cat "$work/program.log" >&2; exit 1; }

echo "Screenshots:"
ls -1 "$sample/screenshots/"*.png | sed "s|^$root/||; s|^|  |"
echo "Rows in the sample database:"
show_rows
