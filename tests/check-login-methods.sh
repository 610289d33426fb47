#!/usr/bin/env bash
# Checks that the login methods the program allows are one list everywhere: the README's, the
# program's own (db/LoginMethods.h) and, for the Windows build, the authentication plugins built
# into its Connector/C, so that no other method is even there to be asked for.
#
#   check-login-methods.sh README HEADER [NM LIBRARY]
set -euo pipefail
export LC_ALL=C
readme=$1
header=$2

# The backquoted names of the README's list, which follows the line naming the allowed methods.
documented=$(awk '/^### Login methods/ { inside = 1; next }
                  inside && /^#/ { exit }
                  inside && /^- `/ { sub(/^- `/, ""); sub(/`.*/, ""); print }' "$readme" | sort)
allowed=$(sed -n '/kAllowedLoginMethods/,/;/p' "$header" | grep -o '"[a-z0-9_]*"' | tr -d '"' |
  sort)
[ -n "$documented" ] || { echo "$readme lists no login methods" >&2; exit 1; }
failed=0
if [ "$documented" != "$allowed" ]; then
  echo "the README lists: $(tr '\n' ' ' <<<"$documented")" >&2
  echo "the program allows: $(tr '\n' ' ' <<<"$allowed")" >&2
  failed=1
fi

if [ $# -eq 4 ]; then
  # Each built-in plugin is a defined symbol named after it; those of other kinds (network
  # channels, compression, the library's own fallback) are not logins.
  built=$("$3" --defined-only "$4" 2>/dev/null | sed -n 's/^[0-9a-f]* [DR] _\{0,1\}\(.*\)_client_plugin$/\1/p' |
    grep -v -E '^(pvio_|zlib$|zstd$|dummy_fallback$)' | sort -u)
  if [ "$built" != "$allowed" ]; then
    echo "Connector/C has these logins built in: $(tr '\n' ' ' <<<"$built")" >&2
    echo "the program allows: $(tr '\n' ' ' <<<"$allowed")" >&2
    failed=1
  fi
fi
echo "login methods: $(tr '\n' ' ' <<<"$allowed")"
exit "$failed"
