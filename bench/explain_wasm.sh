#!/usr/bin/env bash
# The grades' and reasons' figures as WebAssembly (explain_figures under
# Node, see figures_in_node.sh). Arguments go to the program (hidden boards,
# marked boards).
exec "$(dirname "$0")/figures_in_node.sh" explain_figures src/report/grade.cpp -- "$@"
