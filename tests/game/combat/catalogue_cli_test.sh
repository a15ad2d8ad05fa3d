#!/usr/bin/env bash
# "skyrend catalogue" as a reviewer runs it: JSON with every entry, found from a checkout, clear exit codes.
set -u
bin="$1"
src="$2"
fail() { echo "FAIL: $*"; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

out=$("$bin" catalogue --json --resources "$src/resources" 2>"$tmp/err") || fail "--json exited $?"
[ "${out:0:1}" = "{" ] || fail "output does not start with a JSON object"
[ "$(grep -c '"index":' <<<"$out")" -eq 36 ] || fail "expected 13 ships and 23 weapons"
grep -q '"CoinMultiplier": 1.1,' <<<"$out" || fail "floats are not in their shortest form"
[ ! -s "$tmp/err" ] || fail "unexpected messages: $(cat "$tmp/err")"

(cd "$src" && "$bin" catalogue) | grep -q "^Weapons (23)" || fail "the table did not find the resources from the checkout"

"$bin" catalogue --nope >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "a bad option exited $rc, wanted 2"

out=$("$bin" catalogue --json --resources "$tmp" 2>"$tmp/err"); rc=$?
[ $rc -eq 1 ] || fail "missing tables exited $rc, wanted 1"
grep -q "cannot be read" "$tmp/err" || fail "missing tables were not reported"
[ "$(grep -c '"index":' <<<"$out")" -eq 2 ] || fail "missing tables should leave one starter ship and weapon"
echo ok
