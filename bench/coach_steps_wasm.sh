#!/usr/bin/env bash
# The coach's steps of work ahead as WebAssembly (coach_steps under Node,
# see figures_in_node.sh). Arguments go to the program (boards, typing,
# alone).
cd "$(dirname "$0")/.."
exec bench/figures_in_node.sh coach_steps src/report/*.cpp src/coach/*.cpp src/json/*.cpp \
  src/attacks/*.cpp src/game/share_line.cpp -- "$@"
