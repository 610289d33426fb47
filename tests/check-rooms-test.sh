#!/usr/bin/env bash
# The rooms check itself, on small trees made for it: a tree whose rooms keep their order passes;
# an include that points up, a platform's header out of its place and a folder that is no room
# each fail it, named with their file and line.
#
#   tests/check-rooms-test.sh CHECK_ROOMS_SCRIPT
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expect NAME pass|fail [TEXT]: runs the check on the tree $work/NAME.
expect() {
  local out status=0
  out=$(bash "$check" "$work/$1" 2>&1) || status=$?
  if [ "$2" = pass ] && [ "$status" -ne 0 ]; then
    echo "$1: the check failed a tree that keeps the order:"; echo "$out"; failures=$((failures + 1))
  elif [ "$2" = fail ] && { [ "$status" -eq 0 ] || ! grep -qF -- "$3" <<<"$out"; }; then
    echo "$1: the check did not fail with \"$3\":"; echo "$out"; failures=$((failures + 1))
  fi
}

# tree NAME FILE CONTENT...: a tree of one-line files.
tree() {
  local name=$1
  shift
  while [ $# -gt 0 ]; do
    mkdir -p "$work/$name/$(dirname "$1")"
    printf '%s\n' "$2" >"$work/$name/$1"
    shift 2
  done
}

tree ordered db/A.h '#include "text/B.h"' text/B.h '#include <string>' tests/T.cpp '#include "app/UMain.h"'
expect ordered pass
tree upward strings/A.h '#pragma once' strings/B.cpp '#include "db/C.h"' db/C.h '#pragma once'
expect upward fail 'strings/B.cpp:1: includes db/C.h'
tree sideways settings/A.cpp '#include "registration/B.h"' registration/B.h '#pragma once'
expect sideways fail 'settings/A.cpp:1: includes registration/B.h'
tree windows db/A.cpp '#include <windows.h>'
expect windows fail 'db/A.cpp:1: a Windows header'
tree qt app/A.cpp '#include <QWidget>'
expect qt fail 'app/A.cpp:1: a Qt header'
tree mariadb registration/A.cpp '#include <mysql.h>'
expect mariadb fail 'registration/A.cpp:1: a MariaDB client header'
tree unknown newroom/A.cpp '#include "db/B.h"'
expect unknown fail 'newroom/: C++ code in a folder that is no room'

[ "$failures" -eq 0 ] || exit 1
echo "the rooms check passes an ordered tree and fails each kind of break"
