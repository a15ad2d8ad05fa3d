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

# scripted input is part of the run: same script, same digest; the pilot moves, so the digest changes
printf '# steer right, then up on the stick\n10 press <Keyboard>/rightArrow\n70 release <Keyboard>/rightArrow\n80 stick 0 left 0 0.8\n' > "$data/script.txt"
s1=$("$bin" --headless --frames 200 --seed 7 --digest --data-dir "$data" --log-level error --input "$data/script.txt") || fail "scripted run exited $?"
s2=$("$bin" --headless --frames 200 --seed 7 --digest --data-dir "$data" --log-level error --input "$data/script.txt") || fail "scripted rerun exited $?"
n=$("$bin" --headless --frames 200 --seed 7 --digest --data-dir "$data" --log-level error) || fail "unscripted run exited $?"
[ "$s1" = "$s2" ] || fail "same script, different digest"
[ "$s1" != "$n" ] || fail "the script changed nothing"
printf '5 press <Keyboard>/space\n6 jump\n' > "$data/bad.txt"
out=$("$bin" --headless --input "$data/bad.txt" 2>&1); rc=$?
[ $rc -eq 2 ] || fail "bad script exited $rc"
echo "$out" | grep -q "line 2" || fail "bad script error names no line: $out"

for bad in "--frames x" "--frames -3" "--dt 0" "--dt abc" "--seed -1" "--log-level loud" "--nope" "--scene"; do
  out=$("$bin" $bad 2>&1); rc=$?
  [ $rc -eq 2 ] || fail "'$bad' exited $rc, wanted 2"
  echo "$out" | grep -q "usage: skyrend" || fail "'$bad' printed no usage"
done
"$bin" --headless --frames 1 --scene NoSuchScene >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "unknown scene exited $rc"
"$bin" --help | grep -q -- "--digest" || fail "help lacks --digest"

# a data folder the game cannot make stops the run with a message instead of playing without a save
touch "$data/in-the-way"
out=$("$bin" --headless --frames 3 --data-dir "$data/in-the-way/saves" 2>&1); rc=$?
[ $rc -ne 0 ] || fail "an unusable --data-dir exited 0"
echo "$out" | grep -q "in-the-way/saves" || fail "the unusable data folder is not named: $out"

# no display: the windowed game says so and fails instead of running where nobody sees it
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 3 --data-dir "$data" 2>&1); rc=$?
[ $rc -ne 0 ] || fail "a windowed run without a display exited 0"
echo "$out" | grep -q "no display" || fail "no message about the missing display: $out"
echo ok
