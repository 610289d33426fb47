#!/usr/bin/env bash
# Names what the Windows program links in, as the build really uses it: Connector/C (its Debian
# version and the SHA-256 of its upstream tarball), the zlib it bundles, the MinGW-w64 runtime
# with winpthreads, and GCC's runtime. Writes these lines to RECORD, prints them, and checks that
# THIRD-PARTY-NOTICES.txt names the same: in CI (CI=true) a difference fails, elsewhere it warns.
#
#   scripts/windows-components.sh CONNECTOR_INSTALL_FOLDER RECORD
set -euo pipefail
export LC_ALL=C.UTF-8

if [ $# -ne 2 ]; then
  echo "usage: $0 CONNECTOR_INSTALL_FOLDER RECORD" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
notices="$repo/THIRD-PARTY-NOTICES.txt"
source_record="$1/.source"
record=$2

die() { printf 'windows-components: %s\n' "$*" >&2; exit 1; }
[ -f "$source_record" ] || die "$source_record is missing: build Connector/C again"

field() { sed -n "s/^$1: //p" "$source_record"; }
installed() { dpkg-query -W -f="\${$2}" "$1"; }
# A Debian version without its revision: the upstream version.
upstream() { printf '%s\n' "${1%-*}"; }

runtime_package=mingw-w64-i686-dev
compiler_package=g++-mingw-w64-i686-posix
compiler_version=$(installed "$compiler_package" Version)

{
  printf 'Connector/C %s: Debian source package %s, version %s\n' \
    "$(field connector-c)" "$(field source-package)" "$(field version)"
  printf 'Connector/C tarball: %s\n' "$(field tarball)"
  printf 'Connector/C tarball SHA-256: %s\n' "$(field sha256)"
  printf "Connector/C patches of Debian's applied: %s\n" "$(field debian-patches)"
  printf 'zlib %s: bundled in Connector/C\n' "$(field zlib)"
  printf 'MinGW-w64 runtime and winpthreads %s: Debian source package %s, version %s\n' \
    "$(upstream "$(installed "$runtime_package" source:Version)")" \
    "$(installed "$runtime_package" source:Package)" "$(installed "$runtime_package" source:Version)"
  # Debian's version of the cross compiler starts with the GCC release it was built from.
  printf 'libstdc++ and libgcc of GCC %s: Debian source package %s, version %s\n' \
    "${compiler_version%%-*}" "$(installed "$compiler_package" source:Package)" \
    "$(installed "$compiler_package" source:Version)"
} >"$record"
cat "$record"

# Each line stands in the notices as it is, indented.
missing=()
while read -r line; do
  grep -qxF "    $line" "$notices" || missing+=("$line")
done <"$record"
[ ${#missing[@]} -eq 0 ] && exit 0

{
  echo "THIRD-PARTY-NOTICES.txt does not name what this build links in: it lacks"
  printf '    %s\n' "${missing[@]}"
  echo "To update the notices, replace the lines under \"Built from\" with"
  sed 's/^/    /' "$record"
  echo "then read the new versions' licences (Connector/C's COPYING.LIB, debian/copyright of its"
  echo "source package, zlib.h; /usr/share/doc/$runtime_package/copyright and"
  echo "/usr/share/doc/$compiler_package/copyright), change the notices where they changed, and"
  echo "commit them."
} >&2
if [ "${CI:-}" = true ]; then
  exit 1
fi
echo "(a warning here; in CI this fails the build)" >&2
