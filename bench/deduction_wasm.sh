#!/usr/bin/env bash
# The deduction engine's figures as WebAssembly (deduction_figures under
# Node, see figures_in_node.sh). Arguments go to the program (boards, boards
# surveyed).
exec "$(dirname "$0")/figures_in_node.sh" deduction_figures -- "$@"
