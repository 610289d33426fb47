#!/usr/bin/env bash
# Checks what an operator copies: a 32-bit GUI program that imports only DLLs every Windows
# has, so that nothing needs to be copied beside it, and from them only the functions listed in
# windows7-imports.txt, each checked against Windows 7; that carries its own manifest and version
# resource, and THIRD-PARTY-NOTICES.txt byte for byte as a resource of its own.
#
#   check-executable.sh PROGRAM.exe OBJDUMP WINDRES
set -euo pipefail
export LC_ALL=C
program=$1
objdump=$2
windres=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
allowed_imports="$here/windows7-imports.txt"
notices="$here/../../THIRD-PARTY-NOTICES.txt"

system_dlls=(kernel32.dll user32.dll gdi32.dll comctl32.dll advapi32.dll ws2_32.dll secur32.dll
  crypt32.dll bcrypt.dll msvcrt.dll shlwapi.dll shell32.dll ole32.dll version.dll)

headers=$("$objdump" -p "$program")
failed=0
fail() { echo "$program: $*" >&2; failed=1; }

grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit Windows program"
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers" || fail "not a GUI program"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "no import table found"
for dll in $imports; do
  printf '%s\n' "${system_dlls[@]}" | grep -qxF "$dll" ||
    fail "imports $dll, which Windows does not bring"
done

# objdump lists each DLL's imports under its name, one "vma hint name" line each, up to a
# blank line.
imported_functions=$(awk '/DLL Name:/ { dll = tolower($3); next } /^[[:space:]]*$/ { dll = "" }
  dll && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print dll, $3 }' <<<"$headers" | sort -u)
[ -n "$imported_functions" ] || fail "no imported functions found"
unchecked=$(comm -23 <(printf '%s\n' "$imported_functions") \
  <(grep -v '^#' "$allowed_imports" | sed '/^$/d' | sort -u))
[ -z "$unchecked" ] || fail "imports functions not checked against Windows 7 (see $allowed_imports):
$unchecked"

resources=$("$windres" -J coff -O rc -i "$program" 2>&1) || fail "no resources: $resources"
[ "$(grep -c 'RT_MANIFEST' <<<"$resources")" = 1 ] || fail "not exactly one manifest"
for expected in '>True/PM<' 'Microsoft.Windows.Common-Controls"" version=""6.0.0.0' \
  'level=""asInvoker""' 'FILEVERSION 1, 0, 0, 0' 'PRODUCTVERSION 1, 0, 0, 0'; do
  grep -qF "$expected" <<<"$resources" || fail "its resources lack $expected"
done

# windres shows the notices only as escaped text; the resource's bytes are looked for in the
# file itself, from where their first line starts.
grep -qF '"NOTICES" "TEXT"' <<<"$resources" || fail "no NOTICES resource of type TEXT"
first_line=$(head -n 1 "$notices")
notices_found=0
while read -r offset; do
  if cmp -s <(tail -c +"$((offset + 1))" "$program" | head -c "$(stat -c %s "$notices")") \
    "$notices"; then
    notices_found=1
  fi
done < <(grep -obaF -- "$first_line" "$program" | cut -d: -f1)
[ "$notices_found" = 1 ] || fail "does not carry THIRD-PARTY-NOTICES.txt as it is"

echo "imports: $(tr '\n' ' ' <<<"$imports")"
echo "imported functions: $(wc -l <<<"$imported_functions"), each checked against Windows 7"
echo "size: $(stat -c %s "$program") bytes"
exit "$failed"
