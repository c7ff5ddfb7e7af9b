#!/usr/bin/env bash
# Builds the shippable plug-in, dist/AbilityCards.asi, on a fresh Debian
# machine (run as root: installs MinGW-w64 and CMake when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" dll

# The windows preset of CMakePresets.json: MinGW-w64, Release, in build-dll/.
build="$root/build-dll"
(cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows -j "$(nproc)")
mkdir -p "$root/dist"
cp "$build/AbilityCards.asi" "$root/dist/AbilityCards.asi"
echo "built $root/dist/AbilityCards.asi"
