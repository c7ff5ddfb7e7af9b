#!/usr/bin/env bash
# Builds the shippable plug-in, dist/AbilityCards.asi, on a fresh Debian
# machine (run as root: installs MinGW-w64 and CMake when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" dll

build="$root/build-dll"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target AbilityCards -j "$(nproc)"
mkdir -p "$root/dist"
cp "$build/AbilityCards.asi" "$root/dist/AbilityCards.asi"
echo "built $root/dist/AbilityCards.asi"
