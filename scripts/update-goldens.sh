#!/usr/bin/env bash
# Writes the golden files of the pages again, after a deliberate change to
# what the plug-in draws: every screenshot line of the scenarios below,
# played in the simulated world, as text (sim/preview/frame_text.h), into
# tests/golden/<scenario>/<screenshot>.txt. Then review the change with
# `git diff tests/golden` before committing it; FrameGoldenTest compares
# the frames with these files.
#
#   bash scripts/update-goldens.sh            # builds abilitycards-sim in build/ first
#   bash scripts/update-goldens.sh <build>    # uses (and builds) another build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
scenarios=(demo every-tier)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DABILITYCARDS_WINDOWS=OFF >/dev/null
fi
cmake --build "$build" --target abilitycards-sim -j 2 >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for scenario in "${scenarios[@]}"; do
  golden="$root/tests/golden/$scenario"
  rm -rf "$golden"
  "$build/abilitycards-sim" "$root/scenarios/$scenario.scenario" --no-screenshots --out "$out/$scenario" \
      --frame-text "$golden" >"$out/$scenario.log" || { cat "$out/$scenario.log"; exit 1; }
  echo "wrote $(ls "$golden" | wc -l) golden files into tests/golden/$scenario"
done
git -C "$root" status --short -- tests/golden
