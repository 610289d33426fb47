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

# sudo drops the caller's environment, and so a DEBIAN_FRONTEND exported here: apt-get gets it
# through env, after sudo.
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

echo "Installing: ${missing[*]}"
# Wine's 32-bit half comes from Debian's i386 architecture, which is added to the whole system.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
