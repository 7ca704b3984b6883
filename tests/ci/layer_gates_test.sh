#!/usr/bin/env bash
# The layer gates of .ci/lint on a small tree of their own: each passes the
# tree as it stands and fails, naming the place, on an include, a CMake link
# or a page module's import that points the wrong way.
#   layer_gates_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
command -v git >/dev/null 2>&1 || { echo "SKIPPED: git is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/.ci" "$work/src/game" "$work/src/report" "$work/src/web"
for file in check_layers check_links check_js_imports; do cp "$source_dir/.ci/$file" "$work/.ci/"; done
printf 'game\nreport\nweb\n' >"$work/.ci/layers"
printf 'words.js\npage.js\n' >"$work/.ci/js_layers"

# A tree that keeps every rule: report above game, page.js above words.js.
write_sound_tree() {
  printf 'add_library(sleuth_game game.cpp)\ntarget_link_libraries(sleuth_game PUBLIC Threads::Threads)\n' \
    >"$work/src/game/CMakeLists.txt"
  printf '#include "game/game.h"\n' >"$work/src/game/game.cpp"
  printf '# The report.\nadd_library(sleuth_report report.cpp)\ntarget_link_libraries(sleuth_report\n  PUBLIC sleuth_game)\n' \
    >"$work/src/report/CMakeLists.txt"
  printf '#include "game/game.h"\n#include "report/report.h"\n' >"$work/src/report/report.cpp"
  printf "export const WORDS = 1;\n" >"$work/src/web/words.js"
  printf "import { WORDS } from './words.js';\nconsole.log(WORDS);\n" >"$work/src/web/page.js"
  git -C "$work" add -A >/dev/null
}

failures=0
# expect GATE STATUS TEXT: the gate's status, and a line of its output.
expect() {
  local gate=$1 wanted=$2 text=$3 output status=0
  output=$(bash "$work/.ci/$gate" 2>&1) || status=$?
  if [[ $status != "$wanted" || ($text != "" && $output != *"$text"*) ]]; then
    echo "FAIL: $gate gave $status, not $wanted, saying: ${output:-nothing}; wanted: $text"
    failures=$((failures + 1))
  fi
}

git -C "$work" init -q
write_sound_tree
for gate in check_layers check_links check_js_imports; do expect "$gate" 0 ""; done

# Each wrong direction, one at a time on the sound tree.
printf '#include "report/report.h"\n' >"$work/src/game/game.cpp"
expect check_layers 1 "src/game/game.cpp: includes report/, which is not below game/"
write_sound_tree

printf 'add_library(sleuth_game game.cpp)\ntarget_link_libraries(sleuth_game PUBLIC\n  Threads::Threads sleuth_report)  # wrong\n' \
  >"$work/src/game/CMakeLists.txt"
expect check_links 1 "src/game/CMakeLists.txt: sleuth_game links sleuth_report of report/, which is not below game/"
write_sound_tree

printf 'add_library(sleuth_report report.cpp)\ntarget_link_libraries(sleuth_report PUBLIC sleuth_gaem)\n' \
  >"$work/src/report/CMakeLists.txt"
expect check_links 1 "sleuth_report links sleuth_gaem, which no folder of src/ builds"
write_sound_tree

printf "import { start } from './page.js';\nexport const WORDS = start;\n" >"$work/src/web/words.js"
expect check_js_imports 1 "src/web/words.js: imports page.js, which is not below words.js"
write_sound_tree

printf "import { WORDS } from './words.js';\nexport const more = await import('../../tests/web/harness.mjs');\n" \
  >"$work/src/web/page.js"
expect check_js_imports 1 "imports ../../tests/web/harness.mjs, which is not a module of src/web"
write_sound_tree

printf "export const NEW = 1;\n" >"$work/src/web/new.js"
git -C "$work" add -A >/dev/null
expect check_js_imports 1 "src/web/new.js: module new.js is in no layer of .ci/js_layers"

((failures == 0)) || exit 1
echo "the layer gates pass the sound tree and refuse each wrong direction"
