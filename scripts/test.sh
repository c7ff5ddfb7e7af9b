#!/usr/bin/env bash
# Builds everything (the Linux build, the Windows DLL and its test host, the
# web page and the WebAssembly scenario runner) and runs every test with
# ctest, the web page's in Debian's Chromium, Firefox ESR and WebKitGTK among
# them. Run as root on a
# fresh Debian machine: it installs what is missing first. Each build is a
# preset of CMakePresets.json (linux, fuzz, sanitize; the Windows and web
# sub-builds come with linux).
#
# Then, in builds of their own:
#   0. AbilityCards.asi and the release archive again, from a copy of the
#      sources in another folder: the same bytes as the first build
#      (scripts/check-reproducible.sh);
#   1. the per-frame benchmarks (table of the cases, for the log), and the
#      web page's figures in each browser engine (bench/web_figures.js);
#   2. the "Cards.dat" fuzz target (clang, libFuzzer with ASan and UBSan),
#      fuzzed for FUZZ_SECONDS (60) from the seed corpus in fuzz/corpus;
#   3. the whole test suite again under AddressSanitizer and
#      UndefinedBehaviorSanitizer (ABILITYCARDS_SANITIZE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)
cd "$root"

build="$root/build"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs"

# [SECTION] Reproducible build: a second build elsewhere gives the same bytes.
if [ -f "$build/windows/AbilityCards.asi" ]; then
  bash "$root/scripts/check-reproducible.sh" "$build/windows"
fi

# [SECTION] Benchmarks: the figures for the log (bench_check above already
# failed the run if a case allocates per frame or misses its page).
if [ -x "$build/bench/abilitycards_bench" ]; then
  echo "== per-frame benchmarks"
  "$build/bench/abilitycards_bench" --benchmark_min_time=0.1 | tail -n 12
fi
engines=()
command -v chromium >/dev/null && engines+=(chromium)
command -v firefox-esr >/dev/null && engines+=(firefox)
command -v WebKitWebDriver >/dev/null && command -v xvfb-run >/dev/null && engines+=(webkit)
if [ -f "$build/wasm/web/index.html" ] && [ -d "$root/node_modules/puppeteer-core" ] && [ ${#engines[@]} -gt 0 ]; then
  echo "== the web page's figures"
  node "$root/bench/web_figures.js" "$build/wasm/web/index.html" "${engines[@]}"
fi

# [SECTION] Fuzzing "Cards.dat"
fuzz_build="$root/build-fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzzing Cards.dat for ${FUZZ_SECONDS:-60} s"
fuzz_inputs=$(mktemp -d)
fuzz_log="$fuzz_build/cards_fuzz.log"
trap 'rm -rf "$fuzz_inputs"' EXIT
if ! (cd "$fuzz_build" && ./fuzz/cards_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -max_len=5000 \
        -dict="$root/fuzz/cards.dict" -print_final_stats=1 "$fuzz_inputs" "$root/fuzz/corpus" >"$fuzz_log" 2>&1); then
  cat "$fuzz_log"
  echo "cards_fuzz found an input that breaks loading (saved in $fuzz_build)"
  exit 1
fi
tail -n 12 "$fuzz_log"

# [SECTION] The test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (the sanitizers' options are the sanitize test preset's environment)
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
echo "== the test suite under ASan and UBSan"
ctest --preset sanitize -j "$jobs"
