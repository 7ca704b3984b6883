#!/usr/bin/env bash
# figures_in_node.sh PROGRAM [SOURCE...] -- [ARGUMENT...]: builds
# bench/PROGRAM.cpp with the engine's sources (and any SOURCE more) with
# Emscripten, one thread and no SIMD assumed, into build/deduction-wasm, and
# runs it under Node (the module in one file, which this Node loads without a
# fetch). Its memory starts as the coach's worker's does (2 MB, a 256 KiB
# stack) and grows as the work needs, so that the heap it ends with is its
# peak. Reports and never fails the caller's run.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
shift
sources=()
while (($# > 0)) && [[ $1 != -- ]]; do
  sources+=("$1")
  shift
done
(($# > 0)) && shift
# Emscripten's own tools need the packaged Node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
out=build/deduction-wasm
mkdir -p "$out"
emcc -std=c++20 -O3 -Isrc -Itests -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=2MB -sTOTAL_STACK=256KB \
  -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1 \
  "bench/$program.cpp" src/deduction/*.cpp "${sources[@]}" -o "$out/$program.js"
node "$out/$program.js" "$@" || echo "$program (WebAssembly) did not finish: $?"
