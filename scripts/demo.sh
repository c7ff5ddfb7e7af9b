#!/usr/bin/env bash
# Builds the shippable plug-in (dist/AbilityCards.asi) and the simulator,
# then plays the demo scenario (scenarios/demo.scenario) against the plug-in
# in the simulated world and writes its pictures, one per page of the menu,
# and the animated walkthrough of every frame (walkthrough.gif) into
# out/demo/ (or the folder given). Run as root on a fresh Debian machine: it
# installs what it needs first.
#
#   bash scripts/demo.sh                 # pictures and walkthrough.gif in out/demo/
#   bash scripts/demo.sh my-folder       # the same in my-folder/
#   bash scripts/demo.sh --update-docs   # also refresh docs/images/ (the walkthrough of the README and the pictures of docs/developing.md)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

out="$root/out/demo"
update_docs=0
for arg in "$@"; do
  case "$arg" in
    --update-docs) update_docs=1 ;;
    -*) echo "usage: $0 [folder] [--update-docs]" >&2; exit 2 ;;
    *) out="$arg" ;;
  esac
done

bash "$root/scripts/setup.sh" demo
bash "$root/scripts/build-dll.sh"

# The demo preset of CMakePresets.json: abilitycards-sim, Release, in build-demo/.
build="$root/build-demo"
(cd "$root" && cmake --preset demo >/dev/null && cmake --build --preset demo -j "$(nproc)")

rm -rf "$out"
"$build/abilitycards-sim" "$root/scenarios/demo.scenario" --out "$out" --walkthrough "$out/walkthrough.gif"
echo "demo pictures: $out (per-frame summary: $out/summary.txt, the saved file: $out/game/Cards.dat," \
  "the walkthrough: $out/walkthrough.gif)"

if [ "$update_docs" = 1 ]; then
  mkdir -p "$root/docs/images"
  rm -f "$root"/docs/images/*.png
  cp "$out"/*.png "$out/walkthrough.gif" "$root/docs/images/"
  echo "copied the pictures to $root/docs/images"
fi
