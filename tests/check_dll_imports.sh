#!/usr/bin/env bash
# Checks the import table of the shipped DLL: exactly the six decorated host
# functions from ScriptHookRDR2.dll, and otherwise only Windows system DLLs
# (never the MinGW runtime DLLs a player does not have).
set -euo pipefail
dll=${1:?usage: check_dll_imports.sh AbilityCards.asi}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

file_type=$("$objdump" -f "$dll" | grep -o 'file format [a-z0-9-]*' || true)
[ "$file_type" = "file format pei-x86-64" ] || { echo "not a PE32+ x86-64 image: $file_type"; exit 1; }

# One line per import: "<dll>\t<symbol>".
imports=$("$objdump" -p "$dll" | awk '
  /DLL Name:/ { dll = $3; next }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll "\t" $3 }
  /^[ \t]*$/ { dll = "" }')

expected=$(printf '%s\n' \
  '?nativeCall@@YAPEA_KXZ' '?nativeInit@@YAX_K@Z' '?nativePush64@@YAX_K@Z' \
  '?scriptRegister@@YAXPEAUHINSTANCE__@@P6AXXZ@Z' '?scriptUnregister@@YAXPEAUHINSTANCE__@@@Z' \
  '?scriptWait@@YAXK@Z' | sort)
host=$(printf '%s\n' "$imports" | awk -F'\t' '$1 == "ScriptHookRDR2.dll" { print $2 }' | sort)
if [ "$host" != "$expected" ]; then
  echo "ScriptHookRDR2.dll imports differ:"; diff <(echo "$expected") <(echo "$host") || true; exit 1
fi

bad=$(printf '%s\n' "$imports" | cut -f1 | sort -u | grep -viE \
  '^(ScriptHookRDR2|KERNEL32|USER32|ADVAPI32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' || true)
if [ -n "$bad" ]; then echo "imports from non-system DLLs: $bad"; exit 1; fi
echo "imports ok: $(printf '%s\n' "$imports" | cut -f1 | sort -u | tr '\n' ' ')"
