#!/usr/bin/env bash
# Every text key the code names literally is in the English table, so no player ever reads a raw key.
set -u
src="$1"
table="$src/resources/Translations/lang_EN.json"
missing=0
keys=$(grep -rhoE '(GetText|SetKey|TranslationTextHandler>)\("[a-z0-9_]+"' "$src/game" "$src/app" |
  sed -E 's/.*\("([a-z0-9_]+)"/\1/' | sort -u)
[ -n "$keys" ] || { echo "FAIL: found no text keys in the code"; exit 1; }
for k in $keys; do
  grep -q "^\"$k\":" "$table" || { echo "FAIL: key '$k' is used in the code but not in lang_EN.json"; missing=1; }
done
[ $missing -eq 0 ] && echo "ok: $(echo "$keys" | wc -l) keys"
exit $missing
