#!/usr/bin/env bash
# `cmake --install` with a prefix and DESTDIR puts exactly the game, its
# manual page, README and LICENSE where GNUInstallDirs says, and the
# installed game answers --version and --help.
set -euo pipefail
cmake_command=$1 build=$2 source=$3 version=$4

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/opt/sleuth-install-test

DESTDIR=$stage "$cmake_command" --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 || {
  cat "$stage.log"
  rm -f "$stage.log"
  exit 1
}
rm -f "$stage.log"
root=$stage$prefix
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

expected=$(printf '%s\n' bin/sleuth share/doc/sleuth/LICENSE share/doc/sleuth/README.md \
  share/man/man6/sleuth.6)
installed=$(cd "$stage" && find . -type f -o -type l | sed "s|^\./${prefix#/}/||" | sort)
if [[ $installed != "$expected" ]]; then
  fail "installed files differ from what was expected"
  diff <(echo "$expected") <(echo "$installed") || true
fi

[[ -x $root/bin/sleuth ]] || fail "bin/sleuth is not executable"
for pair in share/man/man6/sleuth.6:doc/sleuth.6 share/doc/sleuth/README.md:doc/README.md \
  share/doc/sleuth/LICENSE:LICENSE; do
  cmp -s "$root/${pair%%:*}" "$source/${pair#*:}" || fail "${pair%%:*} is not ${pair#*:}"
done

answer=$("$root/bin/sleuth" --version </dev/null) || fail "--version gave status $?"
[[ $answer == "sleuth $version" ]] || fail "--version printed '$answer', not 'sleuth $version'"
help=$("$root/bin/sleuth" --help </dev/null) || fail "--help gave status $?"
[[ $help == "Usage: sleuth "* ]] || fail "--help printed no usage first"

((failed == 0)) && echo "installed under DESTDIR$prefix: $(tr "\n" " " <<<"$installed")"
exit $failed
