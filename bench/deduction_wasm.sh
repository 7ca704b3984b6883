#!/usr/bin/env bash
# The deduction engine's figures as WebAssembly: builds deduction_figures with
# Emscripten (one thread, no SIMD assumed) into build/deduction-wasm and runs
# it under Node. Arguments go to the program (boards, boards surveyed).
# Reports and never fails the caller's run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/deduction-wasm
mkdir -p "$out"
emcc -std=c++20 -O3 -Isrc -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 \
  bench/deduction_figures.cpp src/deduction/*.cpp -o "$out/deduction_figures.js"
node "$out/deduction_figures.js" "$@" || echo "deduction_figures (WebAssembly) did not finish: $?"
