#!/usr/bin/env bash
# The deduction engine's figures as WebAssembly: builds deduction_figures with
# Emscripten (one thread, no SIMD assumed) into build/deduction-wasm and runs
# it under Node (the module in one file, which this Node loads without a
# fetch). Its memory starts as the coach's worker's does (2 MB, a 256 KiB
# stack) and grows as the work needs, so that the heap it ends with is its
# peak. Arguments go to the program (boards, boards surveyed).
# Reports and never fails the caller's run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Emscripten's own tools need the packaged Node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
out=build/deduction-wasm
mkdir -p "$out"
emcc -std=c++20 -O3 -Isrc -Itests -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=2MB -sTOTAL_STACK=256KB \
  -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1 \
  bench/deduction_figures.cpp src/deduction/*.cpp -o "$out/deduction_figures.js"
node "$out/deduction_figures.js" "$@" || echo "deduction_figures (WebAssembly) did not finish: $?"
