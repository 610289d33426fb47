#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the demo need, and the extra
# packages named on the command line (the fuzzing and formatting tools are installed only by
# those who use them). Safe to run again: it installs only what is missing.
#
#   scripts/bootstrap.sh [PACKAGE...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libx11-dev libxcb1-dev
  patch xz-utils zlib1g-dev  # Connector/C, built from Debian's source (scripts/connector-c.sh)
  libgtest-dev googletest
  libssl-dev openssl
  mariadb-server mariadb-client
  iproute2  # the tests' second host, a network namespace
  xvfb xdotool openbox imagemagick
  fontconfig fonts-liberation2
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

# sudo drops the caller's environment, and so a DEBIAN_FRONTEND exported here: apt-get gets it
# through env, after sudo.
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

echo "Installing: ${missing[*]}"
apt_get update -q
# The server package must not start a system-wide server: the tests start their own.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  trap '"${as_root[@]}" rm -f /usr/sbin/policy-rc.d' EXIT
  printf '#!/bin/sh\nexit 101\n' | "${as_root[@]}" tee /usr/sbin/policy-rc.d >/dev/null
  "${as_root[@]}" chmod +x /usr/sbin/policy-rc.d
fi
apt_get install -y -q --no-install-recommends "${missing[@]}"
