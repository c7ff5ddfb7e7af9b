#!/usr/bin/env bash
# Writes the golden files of the pages again, after a deliberate change to
# what the plug-in draws: every screenshot line of the scenarios below,
# played in the simulated world, as text (sim/preview/frame_text.h), into
# tests/golden/<scenario>/<screenshot>.txt. Then review the change with
# `git diff tests/golden` before committing it; FrameGoldenTest compares
# the frames with these files.
#
# Every scenario is played first into a folder of its own. Only when all of
# them played with every expectation met are the golden files replaced; a
# scenario that fails (an expectation not met, a bad line, an error) is
# reported with the runner's lines naming its file, line and expectation,
# nothing is written and the exit status is 1.
#
#   bash scripts/update-goldens.sh            # builds abilitycards-sim in build/ first
#   bash scripts/update-goldens.sh <build>    # uses (and builds) another build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
scenarios=(demo every-tier)

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset linux -B "$build" -DABILITYCARDS_WINDOWS=OFF >/dev/null)
fi
cmake --build "$build" --target abilitycards-sim -j 2 >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=()
for scenario in "${scenarios[@]}"; do
  status=0
  "$build/abilitycards-sim" "$root/scenarios/$scenario.scenario" --no-screenshots --out "$out/$scenario" \
      --frame-text "$out/golden/$scenario" >"$out/$scenario.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    failed+=("$scenario")
    echo "scenarios/$scenario.scenario failed (exit status $status):"
    # The runner's own lines: each failed expectation or error with its file
    # and line, and its verdict; a bad scenario is all its report.
    grep -E 'FAILED|ERROR' "$out/$scenario.log" | sed 's/^/  /' || sed 's/^/  /' "$out/$scenario.log"
  fi
done
if [ "${#failed[@]}" -ne 0 ]; then
  echo "wrote nothing into tests/golden: ${failed[*]} must play with every expectation met first"
  exit 1
fi

for scenario in "${scenarios[@]}"; do
  golden="$root/tests/golden/$scenario"
  rm -rf "$golden"
  mkdir -p "$(dirname "$golden")"
  cp -R "$out/golden/$scenario" "$golden"
  echo "wrote $(find "$golden" -type f | wc -l) golden files into tests/golden/$scenario"
done
changes=$(git -C "$root" status --short -- tests/golden)
if [ -z "$changes" ]; then
  echo "no golden file changed"
else
  echo "changed (review with git diff tests/golden):"
  echo "$changes"
fi
