#!/usr/bin/env bash
# Checks the program's rooms (the folders of its code, one library each) in the tree at ROOT:
# each room includes only the rooms it builds on, below it, never one that builds on it; the
# platforms' own headers stand only where they may (Windows' in the Win32 window, in platform/ and
# in the file code of settings/; Qt's in the Qt window; the MariaDB client's in db/). Every folder
# of C++ code outside tests/, fuzz/ and bench/ must be a room of the table below. Prints each
# include that breaks a rule, with its file and line, and fails.
#
#   tests/check-rooms.sh ROOT
set -euo pipefail
root=$1
cd "$root"

# Each room and the rooms it builds on. The README's layout table says what each holds.
declare -A builds_on=(
  [strings]=""
  [text]="strings"
  [platform]="text strings"
  [db]="text strings"
  [sharedserver]="db text strings"
  [registration]="sharedserver db text strings"
  [settings]="platform db text strings"
  [app]="settings registration sharedserver db platform text strings"
  [app/qt]="app platform text strings"
  [app/win32]="app platform text strings"
)

# The platforms' own headers, and the rooms and files that may include them.
windows_headers='windows\.h|commctrl\.h|shlwapi\.h|winsock2\.h|ws2tcpip\.h|shellapi\.h'
windows_places='^(app/win32|platform)/|^settings/(FileExists|FileRead)\.cpp$'
qt_places='^app/qt/'
mariadb_headers='mysql\.h|errmsg\.h|mariadb_[a-z_]*\.h|ma_[a-z_]*\.h'
mariadb_places='^db/'

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

# The room a path in the tree belongs to: its first folder, or app's front ends.
room_of() {
  case $1 in
    app/qt/*) echo app/qt ;;
    app/win32/*) echo app/win32 ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

while IFS= read -r folder; do
  room=${folder#./}
  [ -v "builds_on[$room]" ] ||
    fail "$room/: C++ code in a folder that is no room of tests/check-rooms.sh; add it there with the rooms it builds on"
done < <(find . -name '*.cpp' -o -name '*.h' | grep -vE '^\./(tests|fuzz|bench|build[^/]*|\.[^/]*)/' |
  xargs -r -n1 dirname | sort -u)

for room in "${!builds_on[@]}"; do
  [ -d "$room" ] || continue
  allowed=" $room ${builds_on[$room]} "
  while IFS= read -r file; do
    file=${file#./}
    while IFS=: read -r line include; do
      included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$include")
      if [[ $include =~ \#[[:space:]]*include[[:space:]]*\" ]]; then
        target=$(room_of "$included")
        [[ $allowed == *" $target "* ]] ||
          fail "$file:$line: includes $included, but $room builds only on:${builds_on[$room]:- nothing}"
      elif [[ $include =~ \<($windows_headers)\> ]]; then
        [[ $file =~ $windows_places ]] || fail "$file:$line: a Windows header outside the Win32 window, platform/ and the file code"
      elif [[ $include =~ \<Q[A-Za-z]*\> || $include =~ \<Qt[A-Za-z]*/ ]]; then
        [[ $file =~ $qt_places ]] || fail "$file:$line: a Qt header outside app/qt/"
      elif [[ $include =~ \<($mariadb_headers)\> ]]; then
        [[ $file =~ $mariadb_places ]] || fail "$file:$line: a MariaDB client header outside db/"
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  done < <(find "$room" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) break the rooms' order; see CONTRIBUTING.md (Shape)"
  exit 1
fi
echo "every room includes only the rooms it builds on"
