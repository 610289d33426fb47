#!/usr/bin/env bash
# Drives the sample window with the window probe as the end-to-end tests drive a program: on an
# X server and window manager of its own, in a Wine prefix of its own (a prefix whose first
# process started without a display shows no windows afterwards), all removed at the end.
#   window-probe-test.sh PROBE.exe SAMPLE.exe
set -euo pipefail
probe=$1
sample=$2
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-session.sh"

for tool in Xvfb openbox wine wineboot wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (scripts/bootstrap-windows.sh installs it)"
    exit 1
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  x_session_stop
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Wine keeps its server's socket under TMPDIR.
mkdir "$work/tmp" "$work/x"
export LC_ALL=C.UTF-8 TMPDIR="$work/tmp" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml="

x_session_start "$work/x" --window-manager 2>&1
wineboot --init >/dev/null 2>&1

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# Runs the probe; its output lands in $out and its exit status in $status.
run() {
  status=0
  out=$(wine "$probe" "$@" 2>&1) || status=$?
}
expect_line() {
  grep -Fxq -- "$1" <<<"$out" || fail "no line '$1' in:"$'\n'"$out"
}
expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1, of: $out"
}

window='Exemplo: credenciadora REDE (ELO Benefícios)'
box='Atenção'
wine "$sample" >"$work/sample.log" 2>&1 &
sample_pid=$!
pids+=("$sample_pid")

run window "$window" --wait 20000
expect_status 0
expect_line "caption=$window"
expect_line 'class=CrdSampleWindow'
expect_line 'client=420x160'
expect_line 'enabled=1'
expect_line 'owner=0x0'
expect_line 'child class=Static id=100 text=Situação: aguardando o botão enabled=1 visible=1 focused=0 rect=10,20,400x24 style=0x50000001'
grep -q '^child class=Button id=102 text=Desativado enabled=0 visible=1 ' <<<"$out" ||
  fail "no disabled button in: $out"
main=$(sed -n 's/^hwnd=//p' <<<"$out")

run echo "$box" "linha um"
expect_line "$box"
expect_line 'linha um'

# Without a UTF-8 locale only the hex form of a caption arrives whole.
status=0
out=$(env -u LC_ALL -u LANG -u LC_CTYPE wine "$probe" window \
  "$(printf '%s' "$window" | od -An -tx1 | tr -d ' \n')" --hex 2>&1) || status=$?
expect_status 0
expect_line "caption=$window"

run click "$window" 'Mostrar aviso' --wait 5000
expect_status 0
grep -q '^clicked=[0-9]*,[0-9]*$' <<<"$out" || fail "no point clicked in: $out"
run window "$box" --wait 10000
expect_status 0
expect_line "owner=$main"
expect_line 'active=1'
grep -q '^child class=Static id=65535 text=Credenciadora cadastrada com sucesso.\\nId: 7 ' <<<"$out" ||
  fail "no box text in: $out"
run click "$box" OK --wait 5000
expect_status 0
run gone "$box" --wait 10000
expect_status 0
run window "$window"
grep -q '^child class=Static id=100 text=Avisos fechados: 1 ' <<<"$out" || fail "box not closed: $out"

run key "$window" SPACE --wait 5000
expect_status 0
expect_line 'key=32'
run window "$box" --wait 10000
expect_status 0
run key "$box" ESCAPE
expect_status 0
run gone "$box" --wait 10000
expect_status 0
run window "$window"
grep -q '^child class=Static id=100 text=Avisos fechados: 2 ' <<<"$out" || fail "key not taken: $out"

run list
grep -q "^hwnd=$main pid=[0-9]* class=CrdSampleWindow caption=$window\$" <<<"$out" ||
  fail "window not listed: $out"
run dpi
expect_line 'dpi=96'

run window 'Nenhuma janela' --wait 200
expect_status 1
run click "$window" 'Nenhum botão' --wait 200
expect_status 1
run gone "$window" --wait 200
expect_status 1
run window
expect_status 2
run key "$window" NOKEY
expect_status 2

run close "$window" --wait 5000
expect_status 0
run gone "$window" --wait 10000
expect_status 0
for _ in $(seq 100); do kill -0 "$sample_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$sample_pid" 2>/dev/null && fail "the sample window's program did not end"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "window probe: all checks passed"
