#!/usr/bin/env bash
# A headless level run pays its credits into the save file (adding to a saved game): a win also marks the level finished and keeps its
# stars there; a loss pays too; accepting the doubling offer pays the same credits twice.
set -u
bin="$1"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# six divers straight at the ship, which holds still and fires; the losing level adds a wave it cannot survive
dart='{"EnemiesToSpawn": ["Dart"], "enemyPickStyle": "Random", "pointPickStyle": "Iterative", "NumberOfSpawns": 6,
  "spawnPoints": [[0, 36, 0], [-1, 38, 0], [1, 40, 0], [0, 42, 0], [-1, 44, 0], [1, 46, 0]],
  "MoveSpeed": 0.5, "DelayAddPerSpawn": 0.6, "PresetReference": "Path/Dive", "SecondIntro": "Path/Exit Down"}'
ram='{"EnemiesToSpawn": ["Dart"], "enemyPickStyle": "Random", "pointPickStyle": "Iterative", "NumberOfSpawns": 6,
  "spawnPoints": [[0, 36, 0]], "MoveSpeed": 0.5, "DelayAddPerSpawn": 0.6, "DelayOffset": 5,
  "PresetReference": "Path/Dive", "SecondIntro": "Path/Exit Down"}'
echo "{\"waves\": [{\"enemyGroups\": [$dart], \"MinPowerups\": 0, \"MaxPowerups\": 0}]}" > "$work/win.json"
echo "{\"waves\": [{\"enemyGroups\": [$dart], \"MinPowerups\": 0, \"MaxPowerups\": 0},
  {\"enemyGroups\": [$ram], \"MinPowerups\": 0, \"MaxPowerups\": 0, \"HpMultiplier\": 1000, \"AttacksMultiplier\": 50}]}" > "$work/lose.json"
printf '5 touch 1 began 540 1700\n' > "$work/hold.txt"

# run NAME LEVEL SEED OFFERS: plays to the end of the level in its own data folder
run() {
  mkdir -p "$work/$1"
  "$bin" --headless --frames 8000 --seed "$3" --level-file "$work/$2" --input "$work/hold.txt" \
    --autoplay-offers "$4" --report "$work/$1/report.json" --data-dir "$work/$1" --log-level error \
    || fail "$1: run exited $?"
  tr -d ' \n' < "$work/$1/report.json" > "$work/$1/report.flat"
  "$bin" save dump "$work/$1/SkyrendSave.sav" | tr -d ' \n' > "$work/$1/save.flat" || fail "$1: save dump failed"
}
num() { grep -o "\"$2\":[0-9]*" "$work/$1/$3.flat" | head -1 | cut -d: -f2; }
str() { grep -o "\"$2\":\"[a-z]*\"" "$work/$1/$3.flat" | head -1 | cut -d'"' -f4; }
# the eight star slots of the first level on difficulty 0, as the save file holds them
saved_stars() { sed -n 's/.*"LevelStar":\[\[\(\[[a-z,]*\]\(,\[[a-z,]*\]\)\{7\}\)\].*/\1/p' "$work/$1/save.flat" | grep -o '\[[a-z]*' | tr -d '[' | paste -sd, -; }
report_stars() { sed -n 's/.*"stars":\[\([a-z,]*\)\].*/\1/p' "$work/$1/report.flat"; }

run won win.json 1 decline
[ "$(str won result report)" = won ] || fail "won: result $(str won result report)"
paid=$(num won creditsPaid report)
[ "${paid:-0}" -gt 0 ] || fail "won: no credits paid"
[ "$(num won Credits save)" = "$paid" ] || fail "won: save holds $(num won Credits save) credits, paid $paid"
grep -q '"LevelFinished":\[true,' "$work/won/save.flat" || fail "won: level not finished in the save"
[ -n "$(report_stars won)" ] && [ "$(saved_stars won)" = "$(report_stars won)" ] || fail "won: saved stars $(saved_stars won) vs report $(report_stars won)"
case "$(report_stars won)" in true,true,true,*) ;; *) fail "won: stars $(report_stars won)" ;; esac
[ "$(num won Stars save)" = "$(num won starsGained report)" ] || fail "won: star total $(num won Stars save)"

# a second run in the same folder starts from the saved game: its pay adds to the credits already there
cp -r "$work/won" "$work/again"
run again win.json 1 decline
[ "$(num again Credits save)" = $((paid + $(num again creditsPaid report))) ] || fail "again: save holds $(num again Credits save) credits after a second pay of $(num again creditsPaid report) on $paid"
grep -q '"LevelFinished":\[true,' "$work/again/save.flat" || fail "again: the first win was lost"

run doubled win.json 1 accept
[ "$(num doubled creditsPaid report)" = $((2 * paid)) ] || fail "doubled: paid $(num doubled creditsPaid report), wanted $((2 * paid))"
[ "$(num doubled Credits save)" = $((2 * paid)) ] || fail "doubled: save holds $(num doubled Credits save)"
# the house network has a video loaded by then: it plays to its end while the level waits
[ "$(num doubled adsShown report)" = 1 ] || fail "doubled: $(num doubled adsShown report) advertisements shown"

run lost lose.json 4 decline
[ "$(str lost result report)" = lost ] || fail "lost: result $(str lost result report)"
lpaid=$(num lost creditsPaid report)
[ "${lpaid:-0}" -gt 0 ] || fail "lost: no credits paid"
[ "$(num lost Credits save)" = "$lpaid" ] || fail "lost: save holds $(num lost Credits save) credits, paid $lpaid"
grep -q '"LevelFinished":\[false,' "$work/lost/save.flat" || fail "lost: the level counts as finished"
# more than half destroyed earns star 1 even on a loss, and nothing that needs a win
[ "$(saved_stars lost)" = "false,true,false,false,false,false,false,false" ] || fail "lost: stars $(saved_stars lost)"
[ "$(num lost revives report)" = 0 ] || fail "lost: a declined offer revived"
echo "ok"
