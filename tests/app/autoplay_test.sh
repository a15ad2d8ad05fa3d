#!/usr/bin/env bash
# The automatic player and replays, as the command line offers them.
#   autoplay_test.sh BIN win "LEVEL OPTIONS"   the automatic player wins that level on difficulty 0
#   autoplay_test.sh BIN replay                 a recorded run plays back to the same report and digest
#   autoplay_test.sh BIN committed NAME         tests/app/replays/NAME.replay still gives its committed report
set -u
bin="$1"
mode="$2"
fail() { echo "FAIL: $*"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
field() { sed -n "s/^  \"$1\": \\(.*\\),\$/\\1/p" "$2"; }

case "$mode" in
win)
  # shellcheck disable=SC2086
  "$bin" --headless $3 --autoplay --seed 1 --frames 40000 --data-dir "$data" --log-level error \
    --report "$data/report.json" >/dev/null || fail "run exited $?"
  result=$(field result "$data/report.json")
  [ "$result" = '"won"' ] || fail "the automatic player did not win '$3': $(cat "$data/report.json")"
  ;;
replay)
  "$bin" --headless --level 1 --autoplay --seed 3 --frames 4000 --data-dir "$data" --log-level error --digest \
    --report "$data/a.json" --record "$data/run.replay" >"$data/a.digest" || fail "recording run exited $?"
  grep -q '^skyrend-replay 1$' "$data/run.replay" || fail "replay has no version line"
  grep -q ' touch 0 moved ' "$data/run.replay" || fail "the automatic player's drag is not in the replay"
  # a fresh data folder: the recording run saved what it earned
  mkdir "$data/fresh"
  "$bin" --headless --replay "$data/run.replay" --data-dir "$data/fresh" --log-level error --digest \
    --report "$data/b.json" >"$data/b.digest" || fail "replay exited $?"
  diff "$data/a.json" "$data/b.json" || fail "the replay's report differs"
  diff "$data/a.digest" "$data/b.digest" || fail "the replay's digest differs"
  # --frames stops a replay early, to look at one moment of it
  mkdir "$data/early"
  "$bin" --headless --replay "$data/run.replay" --frames 300 --data-dir "$data/early" --log-level error \
    --report "$data/early.json" >/dev/null || fail "early replay exited $?"
  grep -q '"frames": 300' "$data/early.json" || fail "--frames 300 did not stop the replay: $(cat "$data/early.json")"

  # every kind of event survives writing and reading: a script recorded, its recording recorded again
  cat >"$data/all.txt" <<'SCRIPT'
3 press <Keyboard>/rightArrow
4 repeat <Keyboard>/rightArrow
5 release <Keyboard>/rightArrow
6 text hello
6 texthex 2320612023
7 mouse 10.5 20.25
7 press <Mouse>/leftButton
8 release <Mouse>/leftButton
8 scroll 0 -1
9 touch 1 began 540 1500
10 touch 1 moved 541.125 1490
11 touch 1 ended 541.125 1490
12 press <Gamepad>/buttonSouth
13 button 0 <Gamepad>/buttonSouth up
13 axis 1 4 0.75
14 stick 0 left 0.5 -0.5
15 pad 1 disconnect
SCRIPT
  "$bin" --headless --frames 30 --seed 2 --data-dir "$data" --log-level error --input "$data/all.txt" \
    --record "$data/one.replay" --digest >"$data/one.digest" || fail "scripted recording exited $?"
  sed '1,/^events$/d' "$data/one.replay" >"$data/again.txt"
  "$bin" --headless --frames 30 --seed 2 --data-dir "$data" --log-level error --input "$data/again.txt" \
    --record "$data/two.replay" --digest >"$data/two.digest" || fail "re-recording exited $?"
  diff <(sed '1,/^events$/d' "$data/one.replay") <(sed '1,/^events$/d' "$data/two.replay") ||
    fail "events change when written and read again"
  diff "$data/one.digest" "$data/two.digest" || fail "the recorded script plays differently"
  [ "$(grep -c ' touch 1 ' "$data/one.replay")" = 3 ] || fail "touches missing: $(cat "$data/one.replay")"

  # a file of another format version, or no replay at all, is refused with a message and exit 1
  sed 's/^skyrend-replay 1$/skyrend-replay 2/' "$data/run.replay" >"$data/v2.replay"
  out=$("$bin" --headless --replay "$data/v2.replay" --data-dir "$data" 2>&1); rc=$?
  [ $rc -eq 1 ] || fail "another version exited $rc"
  echo "$out" | grep -q "version 2" || fail "no clear message for another version: $out"
  echo "not a replay" >"$data/junk.replay"
  "$bin" --headless --replay "$data/junk.replay" --data-dir "$data" >/dev/null 2>&1; rc=$?
  [ $rc -eq 1 ] || fail "a file that is no replay exited $rc"
  ;;
committed)
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/replays"
  name="$3"
  "$bin" --headless --replay "$dir/$name.replay" --data-dir "$data" --log-level error --digest \
    --report "$data/report.json" >"$data/digest" || fail "replay $name exited $?"
  if ! diff -u "$dir/$name.report.json" "$data/report.json" || ! diff "$dir/$name.digest" "$data/digest"; then
    fail "the replay $name no longer plays as recorded (the report or digest above differs). If the game's rules or
      levels changed on purpose, record the replays again with scripts/record-replays, check the new reports with
      git diff tests/app/replays, and commit them with the change."
  fi
  ;;
*) fail "unknown mode $mode" ;;
esac
echo ok
