#!/usr/bin/env bash
# An X server of the caller's own, for everything here that shows and drives windows: Xvfb on a
# display it picks itself (-displayfd: a display chosen beforehand could be taken by another
# session meanwhile), optionally with the openbox window manager, waited for until it manages
# windows, so that windows are placed, focused and closed as a user's are. Xvfb never resets
# (-noreset): without a window manager it would reset each time its last client leaves, and a
# program connecting meanwhile would be refused the display. Xvfb and openbox run
# in C.UTF-8 whatever the caller's locale, and openbox with configuration folders of its own, so
# that no user's settings change what is seen. Xvfb listens only in Linux's abstract socket
# namespace (@/tmp/.X11-unix/XN), where every X client here (xdotool, import, openbox, Qt, Wine)
# looks first: it makes no /tmp/.X11-unix, a folder that all X servers of the machine share and
# that no one run could safely remove.
#
# Sourced by the scripts:
#   . scripts/x-session.sh
#   x_session_start FOLDER [--window-manager]   exports DISPLAY once the session is ready
#   x_session_stop                              ends it; to be called on every way out
# Run by the tests (tests/support/XSession):
#   bash scripts/x-session.sh FOLDER [--window-manager]
#   prints the display once the session is ready, and ends it when its standard input closes
#   (however its caller ended) or when it is told to end.
# FOLDER, which the caller makes and removes, takes the session's logs and openbox's folders.

x_session_pids=()

# Waits up to a minute for `ready` to succeed while process `pid` runs.
x_session_await() {
  local pid=$1 ready=$2
  for _ in $(seq 1200); do
    eval "$ready" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  eval "$ready"
}

x_session_start() {
  local folder=$1 manager=${2:-}
  : >"$folder/display"
  LC_ALL=C.UTF-8 Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -nolisten unix -noreset \
    3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  x_session_pids+=($!)
  if ! x_session_await $! '[ -s "$folder/display" ]'; then
    echo "Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$folder/display")"
  [ "$manager" = --window-manager ] || return 0
  # It runs its start-up command once it manages windows.
  LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$folder/openbox" XDG_CACHE_HOME="$folder/openbox" \
    openbox --startup 'echo openbox-ready' >"$folder/openbox.log" 2>&1 &
  x_session_pids+=($!)
  if ! x_session_await $! 'grep -qx openbox-ready "$folder/openbox.log"'; then
    echo "openbox did not start:" >&2
    cat "$folder/openbox.log" >&2
    return 1
  fi
}

# Ends the window manager, then the X server: asked first, killed after five seconds.
x_session_stop() {
  local i pid
  for ((i = ${#x_session_pids[@]} - 1; i >= 0; i--)); do
    pid=${x_session_pids[i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  x_session_pids=()
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 FOLDER [--window-manager]" >&2
    exit 2
  fi
  watcher=
  trap '[ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true; x_session_stop' EXIT
  trap 'exit 0' USR1
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
  # Once the caller lets go of this script's input, however the caller ended, the session ends,
  # even while it is still starting. (A command started in the background reads /dev/null unless
  # told otherwise.)
  { cat >/dev/null; kill -USR1 $$ 2>/dev/null; } <&0 &
  watcher=$!
  x_session_start "$@"
  echo "$DISPLAY"
  wait "$watcher" || true
fi
