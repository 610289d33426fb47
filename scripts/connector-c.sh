#!/usr/bin/env bash
# Builds MariaDB Connector/C as a static library, from the libmariadb/ folder of Debian's source
# package of MariaDB (main suite), with the patches in cmake/patches/, once per clone, version and
# platform. Prints the install folder (headers and libmariadbclient.a) as its last line; every
# other message goes to standard error.
#
#   scripts/connector-c.sh windows          for the Windows program: 32-bit, MinGW-w64, Schannel
#   scripts/connector-c.sh linux            for the Linux program, its tests and the benchmark:
#                                           OpenSSL
#   scripts/connector-c.sh linux-sanitize   the same, built with AddressSanitizer and
#                                           UndefinedBehaviorSanitizer for scripts/sanitize.sh
#
# Both programs link the same library from the same source, so that they log in alike and what the
# Linux tests prove of a login holds for the Windows program too.
#
# Everything it makes stays in build-connector-c/: a private apt configuration (apt/) that leaves
# the system's sources, lists and caches alone, and one folder per Debian version holding the
# extracted libmariadb/ with Debian's own patches (source/, kept, so that every platform builds
# from it without the network) and one folder per platform with its patched copy, build and
# install. The install folder's .source names the Debian version and the SHA-256 of the upstream
# tarball it was built from.
#
# Only the main suite's source can be downloaded: the security suite's source files are not
# served, so a security update of MariaDB reaches this build with Debian's next point release.
# The main suite keeps only its newest version, so what a fresh clone gets moves on with the
# point releases; a clone that has a version's source keeps building that one. The builds name
# what they got, and CI compares that with THIRD-PARTY-NOTICES.txt.
set -euo pipefail
unset CDPATH

usage() { echo "usage: $0 windows|linux|linux-sanitize" >&2; exit 2; }
[ $# -eq 1 ] || usage
platform=$1
case "$platform" in windows | linux | linux-sanitize) ;; *) usage ;; esac

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$repo/build-connector-c"
root="$repo/build-connector-c"
apt_dir="$root/apt"
source_package=mariadb
export LC_ALL=C.UTF-8

say() { printf '%s\n' "$*" >&2; }
die() { say "connector-c: $*"; exit 1; }

# What every platform's library is: the authentication plugins of MariaDB and MySQL 8 servers
# built in and no other, no plugin built to be loaded from disk, no remote_io (curl), and no LOAD
# DATA LOCAL, which the program never sends.
common_options=(
  -DWITH_UNIT_TESTS=OFF
  -DWITH_CURL=OFF
  -DWITH_ICONV=OFF
  -DENABLED_LOCAL_INFILE=OFF
  -DCLIENT_PLUGIN_MYSQL_NATIVE_PASSWORD=STATIC
  -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC
  -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC
  -DCLIENT_PLUGIN_CLIENT_ED25519=STATIC
  -DCLIENT_PLUGIN_DIALOG=OFF
  -DCLIENT_PLUGIN_MYSQL_OLD_PASSWORD=OFF
  -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=OFF
  -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF
  -DCLIENT_PLUGIN_ZSTD=OFF
  -DCLIENT_PLUGIN_REMOTE_IO=OFF
  -DCLIENT_PLUGIN_REPLICATION=OFF
)
case "$platform" in
  windows)
    # A single self-contained program: TLS through Windows' own Schannel, the bundled zlib, the
    # shared-memory transport built in rather than left as a DLL.
    connector_options=(-DCMAKE_BUILD_TYPE=Release -DWITH_SSL=SCHANNEL -DWITH_EXTERNAL_ZLIB=OFF
      -DWITH_MSI=OFF -DWITH_SIGNCODE=OFF -DCLIENT_PLUGIN_PVIO_SHMEM=STATIC "${common_options[@]}")
    c_flags=()
    ;;
  linux | linux-sanitize)
    # TLS through Debian's OpenSSL, and Debian's zlib, both shared as the rest of the Linux
    # program's libraries: a bundled zlib linked in would also answer Qt's calls into zlib.
    # Connector/C makes every warning an error on Linux, and GCC 12 warns of a variable that it
    # cannot see set in the replication code (which the program does not use).
    connector_options=(-DWITH_SSL=OPENSSL -DWITH_EXTERNAL_ZLIB=ON
      -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF "${common_options[@]}")
    if [ "$platform" = linux ]; then
      connector_options=(-DCMAKE_BUILD_TYPE=Release "${connector_options[@]}")
      c_flags=()
    else
      # The same flags as scripts/sanitize.sh gives the program, so that the sanitizers see the
      # library's code too, our patches among it.
      connector_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${connector_options[@]}")
      c_flags=(-fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer -g -O1)
    fi
    ;;
esac

install_missing_tools() {
  # The compiler, CMake and Ninja, and what unpacks and patches the source (the Linux bootstrap
  # has it all, OpenSSL's and zlib's headers too); the installer's messages are not our output.
  if [ "$platform" = windows ]; then
    bash "$repo/scripts/bootstrap-windows.sh" patch xz-utils >&2
  else
    bash "$repo/scripts/bootstrap.sh" >&2
  fi
}

main_suite() {
  local codename
  codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release | tr -d "\"'")
  [ -n "$codename" ] || die "/etc/os-release names no VERSION_CODENAME, so the main suite is unknown"
  printf '%s\n' "$codename"
}

# Prints one deb822 deb-src stanza for each entry of apt's own sources that carries the main
# suite, with that entry's URIs, components and Signed-By (an inline key is copied whole).
main_suite_source_stanzas() {
  local suite=$1 list parts
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  local one_line_files=() deb822_files=() file
  [ -f "$list" ] && one_line_files+=("$list")
  for file in "$parts"*.list; do [ -f "$file" ] && one_line_files+=("$file"); done
  for file in "$parts"*.sources; do [ -f "$file" ] && deb822_files+=("$file"); done

  {
    [ ${#one_line_files[@]} -eq 0 ] || one_line_stanzas "$suite" "${one_line_files[@]}"
    [ ${#deb822_files[@]} -eq 0 ] || deb822_stanzas "$suite" "${deb822_files[@]}"
  } | awk 'BEGIN { RS = ""; ORS = "\n\n" } !seen[$0]++'
}

# One-line entries: "deb [options] URI suite components...".
one_line_stanzas() {
  local suite=$1
  shift
  awk -v suite="$suite" '
    { sub(/#.*/, "") }
    $1 != "deb" && $1 != "deb-src" { next }
    {
      line = $0; signed = ""
      if (match(line, /\[[^]]*\]/)) {
        n = split(substr(line, RSTART + 1, RLENGTH - 2), options, /[ \t]+/)
        for (i = 1; i <= n; i++)
          if (tolower(options[i]) ~ /^signed-by=/) signed = substr(options[i], 11)
        line = substr(line, 1, RSTART - 1) " " substr(line, RSTART + RLENGTH)
      }
      n = split(line, word, /[ \t]+/)
      first = (word[1] == "") ? 2 : 1
      if (word[first + 2] != suite) next
      components = ""
      for (i = first + 3; i <= n; i++) if (word[i] != "") components = components " " word[i]
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", word[first + 1], suite, components
      if (signed != "") printf "Signed-By: %s\n", signed
      printf "\n"
    }' "$@"
}

# deb822 stanzas, where a field may go on over lines that start with a blank.
deb822_stanzas() {
  local suite=$1
  shift
  awk -v suite="$suite" '
    function trim(text) { gsub(/^[ \t]+|[ \t]+$/, "", text); return text }
    function reset() { types = uris = suites = components = signed = enabled = field = "" }
    function flush(    n, i, names, carries) {
      n = split(suites, names, /[ \t]+/)
      for (i = 1; i <= n; i++) if (names[i] == suite) carries = 1
      if (carries && (" " types " ") ~ / deb(-src)? / && tolower(enabled) != "no") {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suite, components
        if (signed != "") printf "Signed-By:%s\n", signed
        printf "\n"
      }
      reset()
    }
    BEGIN { reset() }
    FNR == 1 { flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (field == "signed-by") signed = signed "\n" $0; next }
    {
      colon = index($0, ":")
      field = tolower(trim(substr($0, 1, colon - 1)))
      value = trim(substr($0, colon + 1))
      if (field == "types") types = value
      else if (field == "uris") uris = value
      else if (field == "suites") suites = value
      else if (field == "components") components = value
      else if (field == "enabled") enabled = value
      else if (field == "signed-by") signed = (value == "" ? "" : " " value)
    }
    END { flush() }' "$@"
}

# A configuration of apt's that reads only our sources and keeps its lists, caches and status in
# apt_dir, so that it needs no root and changes nothing of the system's apt. It keeps the
# system's own settings (a proxy, a snapshot archive's validity), read from copies of apt's
# configuration parts, but not the hooks that distributions attach to "apt-get update": they act
# on the system's caches. apt reads the parts after this file, so the hooks are cleared by a last
# part of our own.
write_private_apt_configuration() {
  local suite stanzas part
  suite=$(main_suite)
  stanzas=$(main_suite_source_stanzas "$suite")
  [ -n "$stanzas" ] || die "apt's sources have no entry for the main suite $suite"
  mkdir -p "$apt_dir"/{sources.list.d,preferences.d,state/lists/partial,cache/archives/partial}
  mkdir -p "$apt_dir/downloads"
  rm -rf "$apt_dir/apt.conf.d"
  mkdir -p "$apt_dir/apt.conf.d"
  [ ! -f /etc/apt/apt.conf ] || cp /etc/apt/apt.conf "$apt_dir/apt.conf.d/00system"
  for part in /etc/apt/apt.conf.d/*; do
    [ ! -f "$part" ] || cp "$part" "$apt_dir/apt.conf.d/"
  done
  printf '#clear APT::Update::%s;\n' Pre-Invoke Post-Invoke Post-Invoke-Success \
    >"$apt_dir/apt.conf.d/zzzz-no-update-hooks"
  printf '%s\n' "$stanzas" >"$apt_dir/sources.list.d/main.sources"
  : >"$apt_dir/sources.list"
  : >"$apt_dir/state/status"
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::parts "$apt_dir/apt.conf.d";
Dir::Etc::main "$apt_dir/no-main.conf";
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::Etc::preferences "$apt_dir/preferences";
Dir::Etc::preferencesparts "$apt_dir/preferences.d";
Dir::State "$apt_dir/state";
Dir::State::lists "$apt_dir/state/lists";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Dir::Cache::archives "$apt_dir/cache/archives";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
EOF
  # As root apt downloads as its own sandbox user, who must be able to write there. Beneath a
  # folder closed to other users (a clone in root's home) that user cannot reach it; apt would then
  # warn and download as root anyway, so it is told to. The files are checked against the signed
  # index either way.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$apt_dir/downloads"
    if ! runuser -u _apt -- test -w "$apt_dir/downloads" 2>/dev/null; then
      printf 'APT::Sandbox::User "root";\n' >>"$apt_dir/apt.conf"
    fi
  fi
}

private_apt() { APT_CONFIG="$apt_dir/apt.conf" "$@"; }

# Without the network apt only warns (its words are shown) and leaves no source index, and every
# later step would blame the sources ("put some deb-src URIs in your sources.list"): say what
# went wrong.
update_private_lists() {
  local log="$apt_dir/update.log"
  say "Updating the private package lists in $apt_dir"
  private_apt apt-get update -q >"$log" 2>&1 || true
  cat "$log" >&2
  if ! compgen -G "$apt_dir/state/lists/*_Sources*" >/dev/null; then
    die "cannot reach the package archive, and no Connector/C was built in $root before:" \
      "the first Windows build needs the network"
  fi
}

versions_newest_first() {
  private_apt apt-cache showsrc --only-source "$source_package" |
    sed -n 's/^Version: //p' | sort -u | sort_versions_descending
}

sort_versions_descending() {
  local versions=() version i j
  mapfile -t versions
  for ((i = 0; i < ${#versions[@]}; i++)); do
    for ((j = i + 1; j < ${#versions[@]}; j++)); do
      if dpkg --compare-versions "${versions[j]}" gt "${versions[i]}"; then
        version=${versions[i]} versions[i]=${versions[j]} versions[j]=$version
      fi
    done
  done
  [ ${#versions[@]} -eq 0 ] || printf '%s\n' "${versions[@]}"
}

# Debian's file names and our folders carry the version without its epoch.
folder_version() { printf '%s\n' "${1#*:}"; }

# apt checks every file against the checksums of the signed Sources index; a file already there
# that matches them is not fetched again.
download() {
  local version=$1
  (cd "$apt_dir/downloads" &&
    private_apt apt-get source --download-only --only-source -q "$source_package=$version") >&2
}

dsc_file() { printf '%s\n' "$apt_dir/downloads/${source_package}_$(folder_version "$1").dsc"; }

# The tarball that holds libmariadb/, named in the .dsc's checksum list.
orig_tarball() {
  local name
  name=$(awk '/^Checksums-Sha256:/ { inside = 1; next } /^[^ ]/ { inside = 0 }
              inside && $3 ~ /\.orig\.tar\.[a-z0-9]+$/ { print $3; exit }' "$(dsc_file "$1")")
  [ -n "$name" ] || die "no upstream tarball named in $(dsc_file "$1")"
  printf '%s\n' "$apt_dir/downloads/$name"
}

debian_tarball() {
  awk '/^Checksums-Sha256:/ { inside = 1; next } /^[^ ]/ { inside = 0 }
       inside && $3 ~ /\.debian\.tar\.[a-z0-9]+$/ { print $3; exit }' "$(dsc_file "$1")"
}

repo_patches() { find "$repo/cmake/patches" -maxdepth 1 -name '*.patch' | sort; }

version_folder() { printf '%s\n' "$root/$(folder_version "$1")"; }
platform_folder() { printf '%s\n' "$(version_folder "$1")/$platform"; }

# Connector/C leaves __FILE__ in the library; its paths are written from the platform folder on,
# so that builds in folders of different names give the same bytes.
prefix_map_flag() { printf '%s\n' "-ffile-prefix-map=$1/=connector-c/"; }

# What the install was made from besides the version: a change to the options, the flags or the
# patches makes the next run build again.
recipe() {
  printf '%s\n' "$platform" "${connector_options[@]}" "${c_flags[@]}" \
    "$(prefix_map_flag PLATFORM_FOLDER)"
  repo_patches | xargs -r sha256sum | sed "s|$repo/||"
  if [ "$platform" = windows ]; then
    sha256sum "$repo/cmake/mingw-w64-i686.cmake" | sed "s|$repo/||"
  fi
}

installed() {
  local stamp
  stamp="$(platform_folder "$1")/install/.recipe"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(recipe)" ]
}

# Debian's own patches that touch libmariadb/ are applied first, so the library is the one that
# Debian ships; a patch that also touches the server cannot be split here and stops the build.
apply_debian_patches() {
  local version=$1 source=$2 debian work patch applied=()
  debian=$(debian_tarball "$version")
  if [ -n "$debian" ]; then
    work=$(mktemp -d "$root/debian.XXXXXX")
    tar -xf "$apt_dir/downloads/$debian" -C "$work" debian/patches 2>/dev/null || true
    if [ -f "$work/debian/patches/series" ]; then
      while read -r patch _; do
        case "$patch" in '' | '#'*) continue ;; esac
        local targets
        targets=$(sed -n 's/^+++ \([^[:space:]]*\).*/\1/p' "$work/debian/patches/$patch")
        printf '%s\n' "$targets" | grep -q '^[^/]*/libmariadb/' || continue
        if printf '%s\n' "$targets" | grep -vq '^[^/]*/libmariadb/'; then
          rm -rf "$work"
          die "Debian's patch $patch touches libmariadb/ and the server together"
        fi
        say "Applying Debian's $patch"
        applied+=("$patch")
        patch -d "$source" -p2 --forward --batch --quiet <"$work/debian/patches/$patch" >&2
      done <"$work/debian/patches/series"
    fi
    rm -rf "$work"
  fi
  printf '%s\n' "${applied[*]:-none}" >"$source/.debian-patches"
}

# The value of a "#define NAME "value"" line.
defined_string() { sed -n "s/^#define $1 \"\\([^\"]*\\)\".*/\\1/p" "$2" | head -n 1; }

# Unpacks libmariadb/ of a downloaded version with Debian's patches into the version's source/,
# names what it came from in source/.record (the zlib Connector/C bundles, the Debian version, and
# the upstream tarball's SHA-256, which apt checked against the signed index), and removes the
# downloads, which are large.
extract_source() {
  local version=$1 folder source tarball top
  folder=$(version_folder "$version")
  source="$folder/source"
  tarball=$(orig_tarball "$version")
  top=$(tar -tf "$tarball" 2>/dev/null | head -n 1 || true)
  top=${top%%/*}
  [ -n "$top" ] || die "cannot read $tarball"
  rm -rf "$source" "$folder/source.partial"
  mkdir -p "$folder/source.partial"
  tar -xf "$tarball" -C "$folder/source.partial" --strip-components=2 "$top/libmariadb"
  [ -f "$folder/source.partial/CMakeLists.txt" ] ||
    die "$tarball has no $top/libmariadb/CMakeLists.txt"
  apply_debian_patches "$version" "$folder/source.partial"
  {
    printf 'zlib: %s\n' "$(defined_string ZLIB_VERSION "$folder/source.partial/external/zlib/zlib.h")"
    printf 'source-package: %s\n' "$source_package"
    printf 'version: %s\n' "$version"
    printf 'tarball: %s\n' "${tarball##*/}"
    printf 'sha256: %s\n' "$(sha256sum "$tarball" | cut -d' ' -f1)"
    printf 'debian-patches: %s\n' "$(cat "$folder/source.partial/.debian-patches")"
  } >"$folder/source.partial/.record"
  rm -f "$folder/source.partial/.debian-patches"
  # Whole or not at all: an interrupted unpacking leaves no source/ to build from.
  mv "$folder/source.partial" "$source"
  local files
  files="$apt_dir/downloads/${source_package}_$(folder_version "$version")"
  rm -f "$files"* "${files%-*}.orig"*
}

apply_repo_patches() {
  local source=$1 patch
  while read -r patch; do
    [ -n "$patch" ] || continue
    say "Applying ${patch#"$repo/"}"
    patch -d "$source" -p1 --forward --batch --quiet <"$patch" >&2
  done < <(repo_patches)
}

toolchain_options() {
  if [ "$platform" = windows ]; then
    printf '%s\n' "-DCMAKE_TOOLCHAIN_FILE=$repo/cmake/mingw-w64-i686.cmake"
  fi
}

build() {
  local version=$1 folder source build install log
  folder=$(platform_folder "$version")
  source="$folder/src" build="$folder/build" install="$folder/install"
  log="$folder/build.log"
  say "Building Connector/C for $platform from $source_package $version (log: $log)"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp -a "$(version_folder "$version")/source" "$source"
  apply_repo_patches "$source"
  local toolchain=()
  mapfile -t toolchain < <(toolchain_options)
  if ! cmake -S "$source" -B "$build" -G Ninja --no-warn-unused-cli "${toolchain[@]}" \
    -DCMAKE_INSTALL_PREFIX="$install" \
    -DCMAKE_C_FLAGS="$(prefix_map_flag "$folder") ${c_flags[*]}" \
    "${connector_options[@]}" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "configuring Connector/C failed"
  fi
  # A plugin left to be loaded from a shared library would be looked for on disk at run time.
  if ! grep -q '^-- Dynamic PLUGINS *$' "$log"; then
    grep '^-- Dynamic PLUGINS' "$log" >&2 || true
    die "the configuration still builds plugins as shared libraries"
  fi
  # The static library alone for Windows. Its Linux install wants everything beside it (the shared
  # library, mariadb_config, the link named libmariadb.a), none of which is linked here.
  local targets=()
  [ "$platform" != windows ] || targets=(--target mariadbclient)
  if ! cmake --build "$build" "${targets[@]}" >>"$log" 2>&1 ||
    ! cmake --install "$build" --component Development >>"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "building Connector/C failed"
  fi
  # What the install was built from, for the notices: Connector/C's own version first.
  {
    printf 'connector-c: %s\n' \
      "$(defined_string MARIADB_PACKAGE_VERSION "$install/include/mariadb/mariadb_version.h")"
    cat "$source/.record"
  } >"$install/.source"
  recipe >"$install/.recipe"
}

# The newest version of which this clone holds something: an install of this platform with
# today's recipe (first), or an unpacked source to build it from.
newest_version_with() {
  local pattern=$1 path found=()
  for path in "$root"/*/$pattern; do
    [ -e "$path" ] || continue
    path=${path#"$root"/}
    found+=("${path%%/*}")
  done
  [ ${#found[@]} -eq 0 ] || printf '%s\n' "${found[@]}" | sort_versions_descending | head -n 1
}

newest_installed_version() {
  local version
  while read -r version; do
    [ -n "$version" ] || continue
    if installed "$version"; then
      printf '%s\n' "$version"
      return
    fi
  done < <(for stamp in "$root"/*/"$platform"/install/.recipe; do
    [ -f "$stamp" ] || continue
    stamp=${stamp#"$root"/}
    printf '%s\n' "${stamp%%/*}"
  done | sort_versions_descending)
}

main() {
  install_missing_tools
  exec 9>"$root/.lock"
  flock 9

  # What this clone holds already is used again without asking the archive: the build then needs
  # no network, and every platform builds the version that the first one fetched. Removing
  # build-connector-c/ takes the newest version again.
  local version
  version=$(newest_installed_version)
  if [ -n "$version" ]; then
    printf '%s\n' "$(platform_folder "$version")/install"
    return
  fi
  version=$(newest_version_with source/.record)
  if [ -n "$version" ]; then
    build "$version"
    printf '%s\n' "$(platform_folder "$version")/install"
    return
  fi

  write_private_apt_configuration
  update_private_lists

  local versions
  versions=$(versions_newest_first)
  [ -n "$versions" ] || die "no source package $source_package in the main suite"
  while read -r version; do
    if download "$version"; then
      extract_source "$version"
      build "$version"
      printf '%s\n' "$(platform_folder "$version")/install"
      return
    fi
    say "The source of $source_package $version did not download; trying an older version"
  done <<<"$versions"
  die "no version of $source_package could be downloaded from the package archive" \
    "(apt's words above)"
}

main
