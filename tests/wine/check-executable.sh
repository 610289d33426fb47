#!/usr/bin/env bash
# Checks what an operator copies: a 32-bit GUI program that imports only DLLs every Windows
# has, so that nothing needs to be copied beside it, and that carries its own manifest and
# version resource.
#
#   check-executable.sh PROGRAM.exe OBJDUMP WINDRES
set -euo pipefail
export LC_ALL=C
program=$1
objdump=$2
windres=$3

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

resources=$("$windres" -J coff -O rc -i "$program" 2>&1) || fail "no resources: $resources"
[ "$(grep -c 'RT_MANIFEST' <<<"$resources")" = 1 ] || fail "not exactly one manifest"
for expected in '>True/PM<' 'Microsoft.Windows.Common-Controls"" version=""6.0.0.0' \
  'level=""asInvoker""' 'FILEVERSION 1, 0, 0, 0' 'PRODUCTVERSION 1, 0, 0, 0'; do
  grep -qF "$expected" <<<"$resources" || fail "its resources lack $expected"
done

echo "imports: $(tr '\n' ' ' <<<"$imports")"
echo "size: $(stat -c %s "$program") bytes"
exit "$failed"
