#!/usr/bin/env bash
# The manual page formats without a single warning: groff with every warning
# on, and man-db's own check as Debian's tools run it where man is there.
# Skipped (77) without groff.
set -euo pipefail
page=$1

if ! command -v groff >/dev/null; then
  echo "groff is not installed: skipped"
  exit 77
fi

status=0
report=$(groff -man -ww -z "$page" 2>&1) || status=$?
if [[ -n $report || $status -ne 0 ]]; then
  echo "groff -man -ww -z $page (status $status):"
  echo "$report"
  exit 1
fi

if command -v man >/dev/null; then
  report=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    status=$?
  if [[ -n $report || $status -ne 0 ]]; then
    echo "man --warnings -l $page (status $status):"
    echo "$report"
    exit 1
  fi
fi
echo "$page formats without warnings"
