#!/bin/sh
# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): when something the
# browser tests need is missing, every one of them reports itself skipped;
# this says so below the summary, and what to install.
cd "$(dirname "$0")" || exit 0
missing=""
command -v emcc >/dev/null 2>&1 || missing="$missing; emcc (Debian's emscripten)"
command -v node >/dev/null 2>&1 || missing="$missing; node (Debian's nodejs)"
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
  missing="$missing; chromium"
[ -d node_modules/playwright-core ] || missing="$missing; playwright-core (npm ci --prefix tests/web)"
[ -z "$missing" ] && exit 0
echo "The browser tests (web.*) did not run, for want of${missing#;}."
