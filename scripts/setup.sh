#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian machine.
# Runs as root; does nothing for packages that are already there.
set -euo pipefail

want=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev
      g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
      clang libclang-rt-14-dev
      libcairo2-dev fonts-dejavu-core pkg-config
      wine wine64 xxd python3)
case "${1:-all}" in
  dll) want=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
  release) want=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 python3) ;;
  demo) want=(cmake make g++ pkg-config libcairo2-dev fonts-dejavu-core
              g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
