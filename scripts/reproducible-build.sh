#!/usr/bin/env bash
# Proves that every build of the Windows program from one commit gives the same bytes: clones the
# current commit twice, at paths of different names and lengths, builds the program in each clone
# with its own Connector/C (fetched and built afresh: about 115 MB of download per clone), and
# compares the two executables. Prints the program's SHA-256. Uncommitted changes are not in the
# clones. The clones go with the run.
#
#   scripts/reproducible-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

commit=$(git rev-parse HEAD)
git diff --quiet HEAD || echo "reproducible-build: uncommitted changes are left out" >&2
bash scripts/bootstrap-windows.sh

work=$(mktemp -d)
builds=()
cleanup() {
  local pid
  for pid in "${builds[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

clones=("$work/a" "$work/second/clone-at-a-longer-path")
for clone in "${clones[@]}"; do
  # A clone of a worktree would check out the main repository's branch, so the commit is named.
  git clone --quiet --no-checkout . "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
done

echo "Building $commit twice, in two clones (logs in each clone's build-windows.log)"
# Each build in a process group of its own, so that an interrupted run ends both.
for clone in "${clones[@]}"; do
  setsid bash -c 'cd "$1" && exec bash scripts/build-windows.sh >build-windows.log 2>&1' \
    build "$clone" &
  builds+=($!)
done
failed=0
for i in "${!builds[@]}"; do
  if ! wait "${builds[i]}"; then
    echo "reproducible-build: the build in ${clones[i]} failed:" >&2
    tail -n 30 "${clones[i]}/build-windows.log" >&2
    failed=1
  fi
done
builds=()
[ "$failed" = 0 ] || exit 1

first="${clones[0]}/build-windows/criar-credenciadora-rede.exe"
second="${clones[1]}/build-windows/criar-credenciadora-rede.exe"
if ! cmp -s "$first" "$second"; then
  echo "reproducible-build: the two builds differ in $(cmp -l "$first" "$second" | wc -l) bytes;" \
    "the first differences (offset, byte in each):" >&2
  cmp -l "$first" "$second" | head -n 10 >&2
  exit 1
fi
echo "The two builds are the same $(stat -c %s "$first") bytes:"
(cd "${clones[0]}" && sha256sum build-windows/criar-credenciadora-rede.exe)
