#!/usr/bin/env bash
# Writes the docs' tables that copy a table of the code again (the scenario
# words, the page's keys and events, the prices, the cards), after a change
# to one of those tables: abilitycards-docs replaces what stands between its
# markers in README.md, scenarios/README.md and docs/*.md and leaves the rest
# of each doc as it is. Commit the docs with the change; the doc_tables test
# fails while a doc and the code part.
#
#   bash scripts/update-docs.sh            # builds abilitycards-docs in build/ first
#   bash scripts/update-docs.sh <build>    # uses (and builds) another build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset linux -B "$build" -DABILITYCARDS_WINDOWS=OFF >/dev/null)
fi
cmake --build "$build" --target abilitycards-docs -j 2 >/dev/null
"$build/abilitycards-docs" --write "$root"
git -C "$root" status --short -- README.md scenarios docs
