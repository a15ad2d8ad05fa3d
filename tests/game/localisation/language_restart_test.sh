#!/usr/bin/env bash
# A language picked on the gallery's cards is the language of the next start.
set -u
bin="$1"
fail() { echo "FAIL: $*"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# a tap on the second card (Greek) of the language list, in render pixels, y down
printf '10 touch 1 began 412 1832\n12 touch 1 ended 412 1832\n' > "$data/tap.txt"
out=$("$bin" --headless --scene Gallery --frames 30 --input "$data/tap.txt" --data-dir "$data" 2>&1) ||
  fail "run exited $?: $out"
echo "$out" | grep -q "translations: language EL" || fail "the tap chose no language: $out"
out=$("$bin" --headless --scene Gallery --frames 3 --data-dir "$data" 2>&1) || fail "restart exited $?"
echo "$out" | grep -q " + EL$" || fail "the restart is not in Greek: $out"
echo ok
