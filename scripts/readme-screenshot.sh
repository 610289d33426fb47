#!/usr/bin/env bash
# Makes docs/window.png, the README's picture: the window before the press, the success box and
# the window after it, from a headless demo run on a sample database of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
CRD_SAMPLE_FOLDER="$sample" bash scripts/demo.sh --headless >/dev/null
mkdir -p docs
convert "$sample/screenshots/1-before.png" "$sample/screenshots/2-box.png" \
  "$sample/screenshots/3-after.png" -background white -gravity center -splice 0x8 -append \
  -strip docs/window.png
echo "docs/window.png"
