#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time (seconds, default 30) from the seed corpus in
# fuzz/corpus. A crash stops the run and leaves its input in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

# The fuzzers need clang and its runtimes (libFuzzer, the sanitizers), which nothing else uses.
bash scripts/bootstrap.sh clang libclang-rt-14-dev
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCRD_FUZZ=ON -DCRD_BUILD_APP=OFF -DCRD_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --parallel

mkdir -p build-fuzz/crashes
# Each fuzzer grows a copy of its seeds, which goes with the run however it ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total=0
for pair in TIniFileFuzzer:ini HexToTextFuzzer:hex SplitHostPortFuzzer:hostport; do
  target=${pair%%:*}
  corpus="$work/$target"
  mkdir "$corpus"
  cp "fuzz/corpus/${pair#*:}/"* "$corpus/"
  log="$work/$target.log"
  if ! "build-fuzz/fuzz/$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build-fuzz/crashes/ -max_len=65536 >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target found a crash" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  echo "fuzz: $target ran $runs inputs in ${seconds} s without a fault"
  total=$((total + runs))
done
echo "fuzz: $total inputs in all"
