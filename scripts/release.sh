#!/usr/bin/env bash
# Builds the release archive a player downloads, dist/AbilityCards-<version>.zip
# (AbilityCards.asi, ReadMe.txt, LICENSE.txt; the version is the one of
# project() in CMakeLists.txt), and prints its path and SHA-256. Run as root
# on a fresh Debian machine: it installs what it needs first.
#
# One commit gives the same archive, byte for byte, wherever and whenever it
# is built, so anyone can check a published archive against its source:
# build the same commit and compare the SHA-256.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" release
# The DLL's own build (configured with python3 present, so the archive's
# target is there), then the archive in the same build folder.
bash "$root/scripts/build-dll.sh"
build="$root/build-dll"
# An archive of an earlier version may still be in the build folder; the one
# left after the build is this version's.
rm -f "$build"/AbilityCards-*.zip
(cd "$root" && cmake --build --preset release -j "$(nproc)")
archives=("$build"/AbilityCards-*.zip)
[ ${#archives[@]} -eq 1 ] && [ -f "${archives[0]}" ] || { echo "no release archive was built"; exit 1; }

mkdir -p "$root/dist"
archive="$root/dist/$(basename "${archives[0]}")"
cp "${archives[0]}" "$archive"
echo "release archive: $archive"
echo "SHA-256: $(sha256sum "$archive" | cut -d' ' -f1)"
