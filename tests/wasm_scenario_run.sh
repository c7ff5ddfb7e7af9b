#!/usr/bin/env bash
# The same plug-in in WebAssembly: the scenario runner built with Emscripten
# plays the demo road under Node, and its log (every frame's summary line,
# the notes and the verdict) is the Linux runner's, line for line.
#
#   wasm_scenario_run.sh LINUX_SIM_PROGRAM WASM_SIM_SCRIPT
#
# Both run from the source folder with the same relative scenario path (the
# wasm runner carries scenarios/demo.scenario inside it), writing no pictures.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: wasm_scenario_run.sh LINUX_SIM_PROGRAM WASM_SIM_SCRIPT" >&2; exit 2; }
native=$1
wasm=$2
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cd "$root"
"$native" scenarios/demo.scenario --no-screenshots --verbose --out "$scratch/native" >"$scratch/native.log"
node "$wasm" scenarios/demo.scenario >"$scratch/wasm.log"

frames=$(grep -c '^frame ' "$scratch/native.log" || true)
if [ "$frames" -lt 100 ]; then
  echo "the Linux runner logged only $frames frame summaries:"
  cat "$scratch/native.log"
  exit 1
fi
if ! diff -u "$scratch/native.log" "$scratch/wasm.log"; then
  echo "the WebAssembly runner's log differs from the Linux runner's (above)"
  exit 1
fi
echo "the same $frames frame summaries and verdict: $(tail -n 1 "$scratch/wasm.log")"
