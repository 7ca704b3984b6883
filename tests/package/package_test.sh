#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack into a temporary
# folder and checks it.
#   contents: its name, control fields, files, and that its game runs;
#   lintian:  lintian reports no error on it (its other tags are printed).
# Skipped (77) when a tool it needs is missing.
set -euo pipefail
mode=$1 cpack_command=$2 build=$3 source=$4 version=$5

need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
}
need dpkg dpkg-deb dpkg-shlibdeps zcat readelf
[[ $mode == lintian ]] && need lintian
if [[ ! -f $build/CPackConfig.cmake ]]; then
  echo "this build has no package rules (gzip was not found): skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack_command" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
arch=$(dpkg --print-architecture)
deb=$work/sleuth_${version}_${arch}.deb
if [[ ! -f $deb ]]; then
  echo "FAILED: no $(basename "$deb"); cpack made: $(cd "$work" && echo *.deb)"
  exit 1
fi

if [[ $mode == lintian ]]; then
  status=0
  report=$(lintian --fail-on error --display-level '>=pedantic' "$deb" 2>&1) || status=$?
  echo "lintian $(basename "$deb"):"
  echo "${report:-(nothing to report)}"
  if ((status != 0)) || grep -q '^E: ' <<<"$report"; then
    echo "FAILED: lintian reports errors (status $status)"
    exit 1
  fi
  exit 0
fi

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == sleuth ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)'"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
[[ $(field Priority) == optional ]] || fail "Priority is '$(field Priority)'"
[[ $(field Maintainer) == *\ \<*@*\> ]] || fail "Maintainer '$(field Maintainer)' has no address"
depends=$(field Depends)
for library in libc6 libncursesw6 libtinfo6 libstdc++6 libsqlite3-0; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends '$depends' lacks $library"
done
description=$(field Description)
[[ $(head -1 <<<"$description") == "deduction puzzle on a chess board, for the terminal" ]] ||
  fail "the description's summary is '$(head -1 <<<"$description")'"
(($(wc -l <<<"$description") > 2)) || fail "the description has no paragraph"
dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb --info fails"

expected=$(printf '%s\n' usr/games/sleuth usr/share/doc/sleuth/README.md \
  usr/share/doc/sleuth/changelog.gz usr/share/doc/sleuth/copyright \
  usr/share/man/man6/sleuth.6.gz)
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
if [[ $files != "$expected" ]]; then
  fail "the package's files differ from what was expected"
  diff <(echo "$expected") <(echo "$files") || true
fi
owners=$(dpkg-deb --contents "$deb" | awk '{ print $2 }' | sort -u)
[[ $owners == root/root ]] || fail "files are owned by $owners"
mode_of() { dpkg-deb --contents "$deb" | awk -v path="./$1" '$6 == path { print $1 }'; }
[[ $(mode_of usr/games/sleuth) == -rwxr-xr-x ]] || fail "usr/games/sleuth is $(mode_of usr/games/sleuth)"
[[ $(mode_of usr/share/man/man6/sleuth.6.gz) == -rw-r--r-- ]] || fail "the manual page's mode"

tree=$work/tree
dpkg-deb --extract "$deb" "$tree"
zcat "$tree/usr/share/man/man6/sleuth.6.gz" | cmp -s - "$source/doc/sleuth.6" ||
  fail "sleuth.6.gz is not doc/sleuth.6"
# The player's README, not the developers'.
cmp -s "$tree/usr/share/doc/sleuth/README.md" "$source/doc/README.md" ||
  fail "the package's README is not doc/README.md"
head -1 "$tree/usr/share/doc/sleuth/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -q '^License: Expat$' "$tree/usr/share/doc/sleuth/copyright" || fail "copyright names no licence"
zcat "$tree/usr/share/doc/sleuth/changelog.gz" | head -1 | grep -q "^sleuth ($version) " ||
  fail "the changelog's latest entry is not for $version"
if readelf -S "$tree/usr/games/sleuth" 2>/dev/null | grep -q '\.symtab'; then
  fail "usr/games/sleuth is not stripped"
fi
answer=$("$tree/usr/games/sleuth" --version </dev/null) || fail "--version gave status $?"
[[ $answer == "sleuth $version" ]] || fail "the packaged game's --version printed '$answer'"

((failed == 0)) && echo "$(basename "$deb"): $(tr "\n" " " <<<"$files"); Depends: $depends"
exit $failed
