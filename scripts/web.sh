#!/usr/bin/env bash
# Builds the browser page: the plug-in's own sources and the simulated world
# in WebAssembly, painted on a canvas, in one self-contained file,
# dist/web/index.html (the wasm and every script inside; nothing is fetched).
# Open it from the disk or serve it from any static web server. Run as root
# on a fresh Debian machine: it installs Debian's emscripten first.
#
#   bash scripts/web.sh                  # dist/web/index.html
#   bash scripts/web.sh my-folder        # my-folder/index.html
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$root/dist/web}"

bash "$root/scripts/setup.sh" web
# Debian's emscripten runs its JavaScript tools on the machine's Node, which
# finds Debian's Node modules (acorn) only when told where they are.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# The web preset of CMakePresets.json, configured through emcmake, in build-web/.
build="$root/build-web"
(cd "$root" && emcmake cmake --preset web >/dev/null && cmake --build --preset web -j "$(nproc)")

# em++ has been seen to report a failure of its own after writing a good
# page, and the reverse: check the page itself.
page="$build/web/index.html"
if ! grep -q 'abilityCards' "$page" || ! grep -q 'data:application/octet-stream;base64,' "$page"; then
  echo "web.sh: $page is not a whole page (no wasm inside)" >&2
  exit 1
fi
mkdir -p "$out"
cp "$page" "$out/index.html"
echo "the page: $out/index.html ($(wc -c <"$out/index.html") bytes); open it in a browser"
