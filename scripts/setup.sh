#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian machine.
# Runs as root; does nothing for packages that are already there.
set -euo pipefail

want=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev
      g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
      clang libclang-rt-14-dev
      libcairo2-dev libgif-dev nlohmann-json3-dev fonts-dejavu-core pkg-config
      wine wine64 xxd python3
      emscripten chromium firefox-esr webkit2gtk-driver xvfb xauth)
case "${1:-all}" in
  dll) want=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
  release) want=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 python3) ;;
  demo) want=(cmake make g++ pkg-config libcairo2-dev libgif-dev nlohmann-json3-dev fonts-dejavu-core
              g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
  web) want=(cmake make emscripten) ;;
esac

# The browser test's driver comes from npm: Debian's, unless a Node with its
# own npm is already there.
if [ "${1:-all}" = all ] && ! command -v npm >/dev/null; then want+=(npm); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq -o DPkg::Lock::Timeout=600
  apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser test's driver (puppeteer-core, no browser of its own: it drives
# Debian's chromium), at the versions package-lock.json pins; installed again
# only when the lock file differs from the one last installed.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-all}" = all ] && [ -f "$root/package-lock.json" ] &&
   ! cmp -s "$root/package-lock.json" "$root/node_modules/.installed-package-lock.json"; then
  (cd "$root" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
     cp package-lock.json node_modules/.installed-package-lock.json)
fi
