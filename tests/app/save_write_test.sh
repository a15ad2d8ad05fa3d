#!/usr/bin/env bash
# "save write" takes a dump back; values the game never holds and misspelt members are refused by name.
set -u
bin="$1"
fail() { echo "FAIL: $*"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

echo '{}' > "$dir/empty.json"
"$bin" save write "$dir/empty.json" "$dir/fresh.sav" 2>/dev/null || fail "empty JSON not written"
"$bin" save dump "$dir/fresh.sav" > "$dir/fresh.json" || fail "dump exited $?"

# an edit a player might make: more credits, ship 3 bought and flown
sed -e 's/"Credits": 0/"Credits": 500/' -e 's/"ActiveShip": 0/"ActiveShip": 3/' \
    -e 's/"ShipsOwned": \[false,false,false,false,/"ShipsOwned": [true,false,false,true,/' \
    "$dir/fresh.json" > "$dir/good.json"
"$bin" save write "$dir/good.json" "$dir/good.sav" || fail "good edit refused"
"$bin" save dump "$dir/good.sav" > "$dir/back.json" || fail "dump of the edit exited $?"
cmp -s "$dir/good.json" "$dir/back.json" || fail "the edit did not round-trip"

check() { # name, sed expression, expected message
  sed -e "$2" "$dir/fresh.json" > "$dir/$1.json"
  out=$("$bin" save write "$dir/$1.json" "$dir/$1.sav" 2>&1); rc=$?
  [ $rc -eq 1 ] || fail "$1: exited $rc, wanted 1"
  echo "$out" | grep -qF -- "$3" || fail "$1: no '$3' in: $out"
  [ ! -e "$dir/$1.sav" ] || fail "$1: a file was written"
}
check credits 's/"Credits": 0/"Credits": -5/' 'Credits: must be at least 0, not -5'
check ship 's/"ActiveShip": 0/"ActiveShip": 999/' 'ActiveShip: must be between 0 and 199, not 999'
check unowned 's/"ActiveWeapon": 0/"ActiveWeapon": 4/' 'ActiveWeapon: weapon 4 is not owned'
check owned 's/"ShipsOwned": \[[a-z,]*\]/"ShipsOwned": [true]/' 'ShipsOwned: expected 200 entries, not 1'
check misspelt 's/"Tokens":/"Tokenz":/' 'Tokenz: unknown member (did you mean "Tokens"?)'
check kind 's/"Stars": 0/"Stars": "many"/' 'Stars: expected a whole number, not a text'

# every fault is listed, not only the first
sed -e 's/"Credits": 0/"Credits": -5/' -e 's/"ActiveShip": 0/"ActiveShip": 999/' "$dir/fresh.json" > "$dir/two.json"
out=$("$bin" save write "$dir/two.json" "$dir/two.sav" 2>&1)
[ "$(echo "$out" | grep -c 'skyrend save:')" -eq 2 ] || fail "two faults, listed: $out"
echo ok
