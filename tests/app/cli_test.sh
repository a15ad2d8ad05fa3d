#!/usr/bin/env bash
# Headless runs are deterministic per seed; bad options exit 2 with a usage message.
set -u
bin="$1"
fail() { echo "FAIL: $*"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

a=$("$bin" --headless --frames 600 --seed 7 --digest --data-dir "$data" --log-level error) || fail "run exited $?"
b=$("$bin" --headless --frames 600 --seed 7 --digest --data-dir "$data" --log-level error) || fail "second run exited $?"
c=$("$bin" --headless --frames 600 --seed 8 --digest --data-dir "$data" --log-level error) || fail "seed 8 exited $?"
[[ "$a" =~ ^digest:\ [0-9a-f]{16}$ ]] || fail "digest line: '$a'"
[ "$a" = "$b" ] || fail "same seed, different digest: $a vs $b"
[ "$a" != "$c" ] || fail "another seed gave the same digest"

for bad in "--frames x" "--frames -3" "--dt 0" "--dt abc" "--seed -1" "--log-level loud" "--nope" "--scene"; do
  out=$("$bin" $bad 2>&1); rc=$?
  [ $rc -eq 2 ] || fail "'$bad' exited $rc, wanted 2"
  echo "$out" | grep -q "usage: skyrend" || fail "'$bad' printed no usage"
done
"$bin" --headless --frames 1 --scene NoSuchScene >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "unknown scene exited $rc"
"$bin" --help | grep -q -- "--digest" || fail "help lacks --digest"
echo ok
