#!/usr/bin/env bash
# Checks that the build is reproducible: builds AbilityCards.asi and the
# release archive a second time, from a copy of the sources in another
# folder (another absolute path, another moment), and compares both byte for
# byte with those of a first build.
#
#   check-reproducible.sh [FIRST_BUILD_DIR]
#
# FIRST_BUILD_DIR is a Release cross-build of the Windows DLL that holds
# AbilityCards.asi and AbilityCards-<version>.zip; by default build/windows,
# the one scripts/test.sh makes. The copy takes the sources as they are in
# the working tree, uncommitted changes included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
first=$(cd "${1:-$root/build/windows}" && pwd)
archives=("$first"/AbilityCards-*.zip)
[ -f "$first/AbilityCards.asi" ] && [ ${#archives[@]} -eq 1 ] && [ -f "${archives[0]}" ] ||
  { echo "$first holds no AbilityCards.asi and one AbilityCards-<version>.zip (build it first)"; exit 1; }
archive=$(basename "${archives[0]}")

second=$(mktemp -d /tmp/abilitycards-repro-XXXXXX)
trap 'rm -rf "$second"' EXIT
mkdir "$second/source"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The files git knows, plus new ones it does not ignore: no build folders.
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     tar --null --files-from=- --ignore-failed-read -cf -) | tar -xf - -C "$second/source"
else
  (cd "$root" && tar --exclude='./build*' --exclude=./dist --exclude=./out -cf - .) | tar -xf - -C "$second/source"
fi

echo "== building AbilityCards.asi and $archive again in $second"
# The windows preset of the copy's CMakePresets.json, built in $second/build.
(cd "$second/source" && cmake --preset windows -B "$second/build" >/dev/null)
cmake --build "$second/build" --target release_zip -j "$(nproc)" >/dev/null

failures=0
for file in AbilityCards.asi "$archive"; do
  if cmp "$first/$file" "$second/build/$file"; then
    echo "same bytes: $file ($(sha256sum "$first/$file" | cut -d' ' -f1))"
  else
    echo "FAILED: $file differs between $first and a build in $second"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "reproducible: two builds in different folders gave the same AbilityCards.asi and $archive"
