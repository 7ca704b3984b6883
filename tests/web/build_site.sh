#!/bin/sh
# Builds the page (cmake --workflow --preset web) for the browser tests.
# Without Emscripten the tests that need it report themselves skipped.
cd "$(dirname "$0")/../.." || exit 1
if ! command -v emcc >/dev/null 2>&1; then
  echo "emcc is missing: the web build and its tests are skipped"
  exit 77
fi
exec cmake --workflow --preset web
