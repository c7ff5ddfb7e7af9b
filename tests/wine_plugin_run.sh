#!/usr/bin/env bash
# Runs the real AbilityCards.asi in a Windows process under Wine, against our
# substitute ScriptHookRDR2.dll, and checks what it leaves behind.
#
#   wine_plugin_run.sh WINDOWS_BUILD_DIR
#
# WINDOWS_BUILD_DIR holds AbilityCards.asi, ScriptHookRDR2.dll,
# AbilityCardsRunner.exe and MisbehavingPlugin.asi (the Windows cross-build).
# Everything runs in a fresh temporary folder: a new Wine prefix and a "game
# folder" with the three files, which is the current directory of the run,
# so "Cards.dat" lands there. Steps:
#   1. the runner plays the real plug-in: load (DllMain registers), frames on
#      a fiber, unload (DllMain unregisters); it exits non-zero on any failed
#      expectation and prints which;
#   2. "Cards.dat" written inside the Windows process holds 44 values;
#   3. the host catches a plug-in that breaks its rules (MisbehavingPlugin).
set -euo pipefail

windows_dir=$(cd "${1:?usage: wine_plugin_run.sh WINDOWS_BUILD_DIR}" && pwd)

# Debian's wine runs 64-bit programs itself from version 7 on; older ones
# ship a separate wine64.
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "wine is not installed (scripts/setup.sh installs it)"; exit 1; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

work=$(mktemp -d /tmp/abilitycards-wine-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

game="$work/game"
mkdir -p "$game"
for file in AbilityCards.asi ScriptHookRDR2.dll AbilityCardsRunner.exe MisbehavingPlugin.asi; do
  [ -f "$windows_dir/$file" ] || { echo "missing $windows_dir/$file (build the windows target)"; exit 1; }
  cp "$windows_dir/$file" "$game/"
done
cd "$game"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Runs the runner; its wine chatter (the prefix being made) goes to a log.
run() { "$wine" AbilityCardsRunner.exe "$@" 2>>"$work/wine.log"; }

# [1] The real plug-in.
echo "== AbilityCards.asi"
if ! run AbilityCards.asi 60 5; then fail "the run of AbilityCards.asi"; fi

# [2] Its save file: 44 integers, each followed by exactly one space.
if [ ! -f Cards.dat ]; then
  fail "no Cards.dat after the run"
elif ! grep -Eqx '(-?[0-9]+ ){44}' Cards.dat; then
  fail "Cards.dat is not 44 values each followed by one space: '$(head -c 300 Cards.dat)'"
fi

# [3] A plug-in that breaks a rule fails the run with the breach named.
expect_breach() {
  local how=$1 message=$2 out
  if out=$(MISBEHAVE=$how run MisbehavingPlugin.asi 5 100); then
    fail "MISBEHAVE=$how passed; expected: $message"
  elif ! grep -qF "$message" <<<"$out"; then
    fail "MISBEHAVE=$how did not report '$message'; it printed: $out"
  fi
}
echo "== MisbehavingPlugin.asi"
if ! run MisbehavingPlugin.asi 5 100 >/dev/null; then fail "the well-behaved MisbehavingPlugin run"; fi
expect_breach native-in-dllmain "nativeInit(0x4F67E8ECA7D3F667) called from DllMain"
expect_breach native-off-fiber "nativeInit(0x4F67E8ECA7D3F667) called from another thread"
expect_breach keep-registered "unloading the plug-in unregistered 0 times, expected 1"

if [ "$failures" -ne 0 ]; then
  echo "wine log:"; tail -n 20 "$work/wine.log" || true
  exit 1
fi
echo "wine run ok"
