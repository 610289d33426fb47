#!/usr/bin/env bash
# Installs the 32-bit Windows cross compiler, and Wine (which needs Debian's i386 architecture)
# with an X server and a window manager for the tests that show windows under it, and the extra
# packages named on the command line. Safe to run again: it installs only what is missing.
#
#   scripts/bootstrap-windows.sh [PACKAGE...]
set -euo pipefail

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# Wine's TLS (its Schannel) is GnuTLS underneath, which Wine only recommends.
packages=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 libgnutls30:i386 googletest
  cmake ninja-build xvfb openbox "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
