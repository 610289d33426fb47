#!/usr/bin/env bash
# Checks that every script under the given folder can be run as the README writes it
# (scripts/test.sh, not bash scripts/test.sh): each file that starts with "#!" or ends in .sh
# has its run bit. A clone takes the bit from the repository (git update-index --chmod=+x).
#
#   check-scripts-executable.sh FOLDER
set -euo pipefail
export LC_ALL=C
folder=$1
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 2; }

checked=0
missing=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || [ "$(head -c 2 "$file")" = '#!' ]; then
    checked=$((checked + 1))
    [ -x "$file" ] || missing+=("$file")
  fi
done < <(find "$folder" -type f -print0 | sort -z)

[ "$checked" -gt 0 ] || { echo "no scripts under $folder" >&2; exit 1; }
if [ ${#missing[@]} -gt 0 ]; then
  echo "scripts without their run bit (git update-index --chmod=+x FILE):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "$checked scripts, each with its run bit"
