#!/usr/bin/env bash
# Plays tests/wine/save_errors.table with the real AbilityCards.asi in one
# Windows process under Wine (AbilityCardsSaveErrors.exe, win/save_errors.cpp),
# in a fresh temporary folder: a new Wine prefix, and the game folders of the
# rows.
#
#   wine_save_errors_run.sh WINDOWS_BUILD_DIR
#
# WINDOWS_BUILD_DIR holds AbilityCards.asi, ScriptHookRDR2.dll and
# AbilityCardsSaveErrors.exe (the Windows cross-build).
set -euo pipefail

usage="usage: wine_save_errors_run.sh WINDOWS_BUILD_DIR"
windows_dir=$(cd "${1:?$usage}" && pwd)
shift
here=$(cd "$(dirname "$0")/.." && pwd)

source "$here/tests/wine_prefix.sh" wine-save-errors

mkdir -p "$work/game"
for file in AbilityCards.asi ScriptHookRDR2.dll AbilityCardsSaveErrors.exe; do
  [ -f "$windows_dir/$file" ] || { echo "missing $windows_dir/$file (build the windows target)"; exit 1; }
  cp "$windows_dir/$file" "$work/game/"
done
cp "$here/tests/wine/save_errors.table" "$work/game/"
cd "$work/game"
status=0
"$wine" AbilityCardsSaveErrors.exe AbilityCards.asi save_errors.table 2>>"$work/wine.log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "end of Wine's log:"
  tail -n 20 "$work/wine.log" || true
fi
exit "$status"
