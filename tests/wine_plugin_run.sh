#!/usr/bin/env bash
# Runs the real AbilityCards.asi in a Windows process under Wine, against our
# substitute ScriptHookRDR2.dll, and checks that it behaves as the Linux
# build does.
#
#   wine_plugin_run.sh WINDOWS_BUILD_DIR LINUX_SIM_PROGRAM VERSION
#
# WINDOWS_BUILD_DIR holds AbilityCards.asi, ScriptHookRDR2.dll,
# AbilityCardsRunner.exe, AbilityCardsVersionCheck.exe and
# MisbehavingPlugin.asi (the Windows cross-build); LINUX_SIM_PROGRAM is
# abilitycards-sim of the Linux build; VERSION is the project's version
# (1.0.0). Everything runs
# in a fresh temporary folder: a new Wine prefix, and "game folders" holding
# the files, each the current directory of its run, where "Cards.dat" lands.
#   1. The runner plays tests/wine/roundtrip.scenario with the real plug-in: load
#      (DllMain registers), frames on the script fiber, unload (DllMain
#      unregisters). It fails on any unmet expectation or broken host rule.
#   1b. The demo road and the every-tier road (scenarios/): every page of
#      the menu and the weapon-wheel overlay, drawn by the real DLL against
#      a host as strict as the script hook on build 1491.50 (a native the
#      game lacks ends the run with "FATAL: Can't find native"): each
#      screenshot's frame is its golden frame (tests/golden/), line for line.
#   2. "Cards.dat" written inside the Windows process is exactly
#      tests/wine/roundtrip_Cards.dat (44 values, each followed by one space).
#   3. The Linux build plays the same scenario and writes the same
#      "Cards.dat", byte for byte.
#   4. Both builds start from a damaged "Cards.dat" (tests/wine/damaged_save.scenario):
#      each keeps it aside as "Cards.dat.bad" with its bytes unchanged, keeps
#      a clean file written over "Cards.dat" mid-run aside as
#      "Cards.dat.bad2", and the saves after them are the same, byte for byte.
#   5. "Cards.dat" held by another program (the runner): held without sharing
#      for half a second from start-up, it is read once let go, and a card
#      bought meanwhile is saved with it (tests/wine/held_save_from_start.scenario);
#      held sharing everything for 300 ms after a purchase, the purchase is
#      saved within about a second and no line shows
#      (tests/wine/held_briefly_after_purchase.scenario); held without sharing while
#      a purchase is being saved, the file keeps its old content, the pages
#      say that another program has it open, and once it is let go the
#      purchase is saved and the line goes
#      (tests/wine/held_save_after_purchase.scenario). No run keeps a copy aside.
#   6. Game folders named outside the system's ANSI code page ("Игры",
#      "ゲーム", "Łódź"), one inside it ("café"), and a game folder whose
#      path is as long as Wine allows, so that the save's file paths are
#      longer than 260 characters: the same round trip writes the
#      same "Cards.dat" there, and a second start loads it
#      (tests/wine/roundtrip_again.scenario).
#   7. The host catches a plug-in that breaks its rules (MisbehavingPlugin),
#      and ends the game on a native the game lacks, with the FATAL line.
#   8. Windows reads VERSION and the file's name from the plug-in's version
#      resource (AbilityCardsVersionCheck).
set -euo pipefail

usage="usage: wine_plugin_run.sh WINDOWS_BUILD_DIR LINUX_SIM_PROGRAM VERSION"
windows_dir=$(cd "${1:?$usage}" && pwd)
linux_sim=${2:?$usage}
version=${3:?$usage}
here=$(cd "$(dirname "$0")/.." && pwd)
scenario="$here/tests/wine/roundtrip.scenario"
expected_save="$here/tests/wine/roundtrip_Cards.dat"

source "$here/tests/wine_prefix.sh" wine

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A game folder with the host, the runner and a plug-in.
make_game() {
  local dir=$1 plugin=$2 file
  mkdir -p "$dir"
  for file in ScriptHookRDR2.dll AbilityCardsRunner.exe "$plugin"; do
    [ -f "$windows_dir/$file" ] || { echo "missing $windows_dir/$file (build the windows target)"; exit 1; }
    cp "$windows_dir/$file" "$dir/"
  done
}

# Runs the runner in a game folder; Wine's own chatter goes to a log.
run() {
  local dir=$1
  shift
  (cd "$dir" && "$wine" AbilityCardsRunner.exe "$@" 2>>"$work/wine.log")
}

# [1] The real plug-in plays the scenario.
echo "== AbilityCards.asi under Wine"
make_game "$work/game" AbilityCards.asi
cp "$scenario" "$work/game/roundtrip.scenario"
if ! run "$work/game" AbilityCards.asi roundtrip.scenario; then fail "the run of AbilityCards.asi"; fi

# [1b] The roads through every page, frame for frame against the goldens.
for road in demo every-tier; do
  make_game "$work/road-$road" AbilityCards.asi
  cp "$here/scenarios/$road.scenario" "$work/road-$road/"
  if ! out=$(ABILITYCARDS_FRAME_TEXT="$work/road-$road/frames" run "$work/road-$road" AbilityCards.asi "$road.scenario"); then
    fail "the $road road under Wine: $(grep -E 'FATAL|ERROR|FAILED' <<<"$out" | head -n 5)"
  fi
  for golden in "$here/tests/golden/$road"/*.txt; do
    frame="$work/road-$road/frames/$(basename "$golden")"
    if ! diff -u "$golden" "$frame" >"$work/road-$road.diff" 2>&1; then
      fail "the $road road's frame $(basename "$golden" .txt) under Wine differs from its golden frame:"
      head -n 20 "$work/road-$road.diff"
    fi
  done
done

# [2] Its save file, written inside the Windows process.
windows_save="$work/game/Cards.dat"
if [ ! -f "$windows_save" ]; then
  fail "no Cards.dat after the Windows run"
elif ! cmp -s "$expected_save" "$windows_save"; then
  fail "the Windows run's Cards.dat is '$(head -c 300 "$windows_save")', expected '$(cat "$expected_save")'"
fi

# [3] The Linux build, same scenario, same file.
echo "== the Linux build"
if ! "$linux_sim" "$scenario" --out "$work/linux" --no-screenshots; then fail "the run of the Linux build"; fi
if [ -f "$windows_save" ] && ! cmp -s "$windows_save" "$work/linux/game/Cards.dat"; then
  fail "the Linux build's Cards.dat differs from the Windows run's"
fi

# [4] A damaged "Cards.dat" at start-up, on Windows and on Linux.
echo "== a damaged Cards.dat"
damaged_scenario="$here/tests/wine/damaged_save.scenario"
damaged_bytes='0 2 0 0 0 0 0 0 0 3 0 x 1'
make_game "$work/damaged" AbilityCards.asi
cp "$damaged_scenario" "$work/damaged/damaged_save.scenario"
if ! run "$work/damaged" AbilityCards.asi damaged_save.scenario; then fail "the Windows run from a damaged Cards.dat"; fi
if ! "$linux_sim" "$damaged_scenario" --out "$work/linux-damaged" --no-screenshots; then
  fail "the Linux run from a damaged Cards.dat"
fi
printf '%s' "$damaged_bytes" >"$work/damaged.expected"
for game in "$work/damaged" "$work/linux-damaged/game"; do
  if ! cmp -s "$work/damaged.expected" "$game/Cards.dat.bad"; then
    fail "$game/Cards.dat.bad does not hold the damaged file's bytes"
  fi
done
printf '%s' '0 0 0' >"$work/changed.expected"
for game in "$work/damaged" "$work/linux-damaged/game"; do
  if ! cmp -s "$work/changed.expected" "$game/Cards.dat.bad2"; then
    fail "$game/Cards.dat.bad2 does not hold the bytes written over Cards.dat mid-run"
  fi
done
if ! cmp -s "$work/damaged/Cards.dat" "$work/linux-damaged/game/Cards.dat"; then
  fail "after a damaged start the Linux build's Cards.dat differs from the Windows run's"
fi

# [5] "Cards.dat" held open by another program: sharing nothing, Windows
# refuses the plug-in every open and rename of it (a sharing violation);
# sharing everything, it refuses a replace with MoveFileEx (access denied).
echo "== Cards.dat held by another program"
for held in "held_save_from_start --hold-save 0 15" "held_briefly_after_purchase --share-save 29 38" \
  "held_save_after_purchase --hold-save 22 120"; do
  read -r name how first last <<<"$held"
  make_game "$work/$name" AbilityCards.asi
  cp "$here/tests/wine/$name.scenario" "$work/$name/"
  if ! run "$work/$name" AbilityCards.asi "$name.scenario" "$how" "$first" "$last"; then
    fail "the Windows run of $name"
  fi
  if [ -n "$(find "$work/$name" -maxdepth 1 -name 'Cards.dat.*' -print -quit)" ]; then
    fail "$name left $(cd "$work/$name" && echo Cards.dat.*)"
  fi
done

# [6] Game folders named in any script, and one with a long path: the
# round trip, then a second start that loads what the first saved.
echo "== game folders named in any script, and a long path"
# Wine starts no program in a current directory of 260 characters or more
# ("could not open working directory"), as Windows without long paths
# enabled: the longest game folder it allows is 248 characters here ("Z:"
# before it, as Windows sees it), and the save's file names take its paths
# past 260.
long="$work/long"
while [ $((${#long} + 24)) -le 248 ]; do long="$long/a-folder-in-a-long-path"; done
long="$long/$(printf '%*s' $((248 - ${#long} - 1)) '' | tr ' ' x)"
for game in "$work/Игры" "$work/ゲーム" "$work/Łódź" "$work/café" "$long"; do
  name=$(basename "$game")
  [ "$game" = "$long" ] && name="a folder of $((${#game} + 2)) characters"
  make_game "$game" AbilityCards.asi
  cp "$scenario" "$here/tests/wine/roundtrip_again.scenario" "$game/"
  if ! run "$game" AbilityCards.asi roundtrip.scenario; then fail "the round trip in $name"; fi
  if ! cmp -s "$expected_save" "$game/Cards.dat"; then
    fail "in $name, Cards.dat is '$(head -c 300 "$game/Cards.dat" 2>/dev/null)', expected '$(cat "$expected_save")'"
  fi
  if ! run "$game" AbilityCards.asi roundtrip_again.scenario; then fail "the second start in $name"; fi
  if [ -n "$(find "$game" -maxdepth 1 -name 'Cards.dat.*' -print -quit)" ]; then
    fail "in $name the runs left $(cd "$game" && echo Cards.dat.*)"
  fi
done

# [7] A plug-in that breaks a rule fails the run with the breach named.
echo "== MisbehavingPlugin.asi under Wine"
make_game "$work/misbehaving" MisbehavingPlugin.asi
printf 'wait 5\n' >"$work/misbehaving/frames.scenario"
expect_breach() {
  local how=$1 message=$2 out
  if out=$(MISBEHAVE=$how run "$work/misbehaving" MisbehavingPlugin.asi frames.scenario); then
    fail "MISBEHAVE=$how passed; expected: $message"
  elif ! grep -qF "$message" <<<"$out"; then
    fail "MISBEHAVE=$how did not report '$message'; it printed: $out"
  fi
}
if ! run "$work/misbehaving" MisbehavingPlugin.asi frames.scenario >/dev/null; then
  fail "the run of MisbehavingPlugin.asi without a breach"
fi
expect_breach native-in-dllmain "nativeInit(0x4F67E8ECA7D3F667) called from DllMain"
expect_breach native-off-fiber "nativeInit(0x4F67E8ECA7D3F667) called from another thread"
expect_breach keep-registered "unloading the plug-in unregistered 0 times, expected 1"
expect_breach gone-native "FATAL: Can't find native 0x4170B650590B3B00"

# [8] The version resource, read with version.dll as Windows' file
# properties read it.
echo "== the version resource of AbilityCards.asi"
mkdir -p "$work/version"
for file in AbilityCards.asi AbilityCardsVersionCheck.exe; do
  [ -f "$windows_dir/$file" ] || { echo "missing $windows_dir/$file (build the windows target)"; exit 1; }
  cp "$windows_dir/$file" "$work/version/"
done
if ! (cd "$work/version" && "$wine" AbilityCardsVersionCheck.exe AbilityCards.asi "$version" 2>>"$work/wine.log"); then
  fail "the version resource of AbilityCards.asi does not hold version $version"
fi

if [ "$failures" -ne 0 ]; then
  echo "end of Wine's log:"
  tail -n 20 "$work/wine.log" || true
  echo "$failures check(s) failed"
  exit 1
fi
echo "wine run ok: the real DLL played the scenario and wrote the same Cards.dat as the Linux build; it is version $version"
