#!/usr/bin/env bash
# Regenerates the save-file reference files in tests/fixtures/nrbf with the .NET binary formatter (mono).
#   tools/nrbf/generate.sh [path/to/skyrend]
# formatter-*.sav      written by the formatter from SaveFixtures.cs (current layout and the two older ones)
# ours-random.sav      a random full state written by our writer (skyrend save write)
# ours-random.formatter-roundtrip.sav   that file read by the formatter and written again
# The game's classes live in an assembly named "Skyrend", so the formatter resolves the files the game writes
# to these classes by name alone; our reader goes by class and member names and accepts any library name.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
skyrend="${1:-$root/build/release/app/skyrend}"
out="$root/tests/fixtures/nrbf"
command -v mcs >/dev/null && command -v mono >/dev/null || { echo "needs mono-mcs and mono-runtime" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build() { # name, defines...
  mkdir -p "$work/$1"
  local name="$1"; shift
  mcs -nologo "$@" -out:"$work/$name/Skyrend.exe" "$here/SaveFixtures.cs"
}
build current
build nobosses -define:NO_BOSSES
build weapons4 -define:WEAPONS_FOUR_SLOTS
mono "$work/current/Skyrend.exe" write "$out/formatter-reference.sav"
mono "$work/nobosses/Skyrend.exe" write "$out/formatter-no-boss-progress.sav"
mono "$work/weapons4/Skyrend.exe" write "$out/formatter-four-weapon-slots.sav"

python3 "$here/random_state.py" 20261223 > "$work/random.json"
"$skyrend" save write "$work/random.json" "$out/ours-random.sav"
mono "$work/current/Skyrend.exe" roundtrip "$out/ours-random.sav" "$out/ours-random.formatter-roundtrip.sav"
mono "$work/current/Skyrend.exe" dump "$out/ours-random.formatter-roundtrip.sav"
if cmp -s "$out/ours-random.sav" "$out/ours-random.formatter-roundtrip.sav"; then
  echo "the formatter writes our random file back byte for byte"
fi
ls -l "$out"
