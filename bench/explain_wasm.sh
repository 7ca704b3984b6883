#!/usr/bin/env bash
# The grades' and reasons' figures as WebAssembly: builds explain_figures
# with Emscripten (one thread) into build/deduction-wasm and runs it under
# Node, its memory starting as the coach's worker's does. Arguments go to the
# program (hidden boards, marked boards). Reports and never fails the
# caller's run.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
out=build/deduction-wasm
mkdir -p "$out"
emcc -std=c++20 -O3 -Isrc -Itests -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=2MB -sTOTAL_STACK=256KB \
  -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1 \
  bench/explain_figures.cpp src/deduction/*.cpp src/report/grade.cpp -o "$out/explain_figures.js"
node "$out/explain_figures.js" "$@" || echo "explain_figures (WebAssembly) did not finish: $?"
