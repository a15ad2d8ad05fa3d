#!/usr/bin/env bash
# The shipped tables pass; a small broken set gives exactly its three faults, one line each, and exit 1.
set -u
bin="$1"
src="$2"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$bin" text check --resources "$src/resources") || fail "the shipped tables have faults:
$out"
echo "$out" | grep -q "no faults" || fail "no summary line: $out"

out=$("$bin" text check --resources "$src/tests/fixtures/translations_faulty"); rc=$?
[ $rc -eq 1 ] || fail "broken tables exited $rc"
want="Translations/lang_DE.json: missing key 'hangar'
Translations/lang_DE.json: 'level_score' lacks {0} of the English text
Translations/lang_DE.json: 'shop' has U+E01F, which no font of the language DE has"
[ "$out" = "$want" ] || fail "faults differ:
$out"

"$bin" text >/dev/null 2>&1; [ $? -eq 2 ] || fail "'text' without 'check' is not a usage error"
"$bin" text check --nope >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown option is not a usage error"
echo ok
