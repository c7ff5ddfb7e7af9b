# Sourced by the Wine tests: finds wine, makes a fresh temporary folder
# ($work) with a new Wine prefix in it, and removes both (ending the prefix's
# wineserver) when the test's shell exits.
#
#   source wine_prefix.sh NAME     # the folder is /tmp/abilitycards-NAME-XXXXXX

# Debian's wine runs 64-bit programs itself from version 7 on; older ones
# ship a separate wine64.
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "wine is not installed (scripts/setup.sh installs it)"; exit 1; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

work=$(mktemp -d "/tmp/abilitycards-$1-XXXXXX")
# No Mono or Gecko in the new prefix: console programs need neither, and
# without them the prefix is made in seconds.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
