/*
 * Runs a boss as a loop between a timer and its animator. LateUpdate starts the chosen attack when
 * the timer expires and then parks the timer; the attack clip calls the spawn and movement
 * operations by name and finally EndAttack, which picks the next attack and sets the timer again.
 * Movement operations only set GoTo, and LateUpdate does the gliding. Created leaves the boss
 * invincible with its guns off until Activate, and Die parks the timer for good while reporting to
 * the shared BossProgress counters.
 */
#include "game/combat/bosses/SFBoss.h"

#include <algorithm>

#include "engine/core/Ops.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/bosses/BossMath.h"
#include "game/combat/bosses/BossProgress.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/levels/SFLevelPlayer.h"
#include "game/levels/presentation/SFCamera.h"

using namespace engine;

namespace {
// Added to the game time to park the attack timer: a million seconds is over eleven days, far
// beyond any fight.
constexpr double kWaitForever = 1000000;
}

SFLevelPlayer* SFBoss::Player() {
    // The player is looked up again whenever the cached reference is empty, so a boss created
    // before the player still finds it. Callers must handle null.
    if (!_player) _player = SFLevelPlayer::Find(GetWorld());
    return _player.Get();
}

void SFBoss::Created() {
    RegisterOps();
    // Counted at creation rather than activation, so a boss that is still waiting already keeps
    // AllDefeated false.
    BossProgress::Bosses += 1;
    _nextAttack = GetWorld().Time().GameTime + _attackRate;
    Player();
    _hpScr = GetComponent<SFEnemyHP>();
    AllowGuns(false);
    if (SFEnemyHP* hp = _hpScr.Get()) hp->invincible = true;
}

void SFBoss::AllowGuns(bool allowed) {
    for (const auto& g : Guns)
        if (SFBossWeapon* w = g.Get()) w->CanShoot = allowed;
}

void SFBoss::Activate() {
    AllowGuns(true);
    // The difficulty scaling multiplies the fields in place, so it may run only once. With a
    // factor of 0.5, delays of 4 to 7 become 2 to 3.5; a second pass would halve them again. The
    // attack limit can lower Attacks but not raise it.
    if (!_active) {
        const auto d = std::size_t(bossmath::Difficulty());
        AttackDelayMin *= DelayByDifficulty[d];
        AttackDelayMax *= DelayByDifficulty[d];
        if (AttacksByDifficulty[d] > 0) Attacks = std::min(Attacks, AttacksByDifficulty[d]);
    }
    _active = true;
    if (SFEnemyHP* hp = _hpScr.Get()) hp->invincible = false;
    if (Animator* a = Anim.Get()) a->SetTrigger("Activate");
    // TestAllAttacks wins over TestAttack and starts from attack 0; without either, the choice is
    // random. The first attack follows one second after activation.
    _attack = TestAllAttacks ? 0 : TestAttack != -1 ? TestAttack : DecideAttack();
    _nextAttack = GetWorld().Time().GameTime + 1;
}

void SFBoss::Die() {
    // Without this guard a second call would count the same boss twice in BossProgress.
    if (_dying) return;
    AllowGuns(false);
    BossProgress::PhasesCleared += 1;
    BossProgress::Defeated += 1;
    if (Animator* a = Anim.Get()) a->SetTrigger("Die");
    _dying = true;
    _nextAttack = GetWorld().Time().GameTime + kWaitForever;
}

void SFBoss::EndAttack() {
    // A clip that ends after death must not set the timer again, which Die has parked.
    if (_dying) return;
    if (!TestAllAttacks) _attack = DecideAttack();
    if (TestAttack != -1) _attack = TestAttack;
    // Steps through the attacks in order, for example 0, 1, 2, 0 with three of them. The lower
    // bound of 1 avoids a remainder by zero.
    if (TestAllAttacks) _attack = (_attack + 1) % std::max(1, Attacks);
    _nextAttack = GetWorld().Time().GameTime + GameRandom().Range(AttackDelayMin, AttackDelayMax);
}

std::int32_t SFBoss::DecideAttack() {
    Random& r = GameRandom();
    // Rounding a draw from 0 to Attacks - 1 gives the first and last attacks half the chance of
    // the others: with four attacks the shares are 1/6, 1/3, 1/3 and 1/6.
    const auto draw = [&] { return math::RoundToInt(r.Range(0.0f, float(Attacks - 1))); };
    std::int32_t c = draw();
    int redraws = 0;
    // With three attacks the two remembered ones leave a single choice, so the order repeats after
    // two picks, such as 0, 2, 1, 0, 2, 1. With two attacks nothing is left once both are
    // remembered, and the redraw limit ends the loop.
    while (c == _lastAttack || c == _lastLastAttack) {
        c = draw();
        if (++redraws == 101) {
            // no choice can meet the rule (two attacks): forget the memory and take this draw
            _lastAttack = _lastLastAttack = -1;
        }
    }
    // The older memory is shifted first; in the other order both fields would hold the new choice.
    _lastLastAttack = _lastAttack;
    _lastAttack = c;
    return c;
}

void SFBoss::LateUpdate() {
    if (!_active) return;
    const double now = GetWorld().Time().GameTime;
    if (now > _nextAttack) {
        if (Animator* a = Anim.Get()) {
            a->SetInteger("AttackId", _attack);
            a->SetTrigger("Attack");
        }
        _attackRate = float(kWaitForever);
        // Parking the timer keeps the attack from being triggered again on the next frame. Only
        // EndAttack brings it back, so each attack clip has to call it.
        _nextAttack = now + kWaitForever;
    }
    Transform& t = GetTransform();
    const Vec3 p = t.Position();
    const Vec3 np = bossmath::Glide(p, GoTo, float(GetWorld().Time().DeltaTime));
    if (!(np == p)) t.SetPosition(np);
    if (Transform* turret = Turret.Get(); turret && AimPlayer > 0)
        if (SFLevelPlayer* pl = Player()) {
            const float a = bossmath::AimAngle(turret->Position(), pl->GetTransform().Position());
            // AimPlayer is the share of the aim angle that the turret takes: at 0.5, a player at
            // 60 degrees turns it by 30.
            turret->SetLocalEulerAngles({0, 0, a * AimPlayer});
        }
}

void SFBoss::GoToRandomHor() {
    // The integer range leaves out its upper end, so x is a whole number from -8 to 7. The current
    // height is kept.
    GoTo = {float(GameRandom().Range(-8, 8)), GetTransform().Position().y, 0};
}

void SFBoss::GoToRandomHor2() {
    const float x = bossmath::AlternatingX(_prevRandomHor, GameRandom());
    _prevRandomHor = x;
    GoTo = {x, GetTransform().Position().y, 0};
}

void SFBoss::GoToMidHor() {
    GoTo = {0, GetTransform().Position().y, 0};
}

void SFBoss::GoToPlayerHor() {
    if (SFLevelPlayer* p = Player())
        GoTo = {p->GetTransform().Position().x + PlayerOffset, GetTransform().Position().y, 0};
}

void SFBoss::Anchor(Actor& copy, Transform* at) {
    auto* b = copy.GetComponent<SFEnemyBullet>();
    if (!b || !b->PositionAnchor) return;
    b->PAnchor = at;
    if (SFEnemyHP* hp = _hpScr.Get()) hp->AttachedTransforms.push_back(&copy);
}

void SFBoss::SpawnObjectAt(std::size_t object, std::int32_t point) {
    // The point number comes from the caller of the operation, so numbers outside the lists are
    // ignored. The negative test must precede the cast, which would turn -1 into a huge index.
    if (object >= SpawnObjects.size() || point < 0 || std::size_t(point) >= SpawnPoints.size()) return;
    Actor* tpl = SpawnObjects[object].Get();
    Transform* at = SpawnPoints[std::size_t(point)].Get();
    if (!tpl || !at) return;
    if (Actor* copy = GetWorld().Instantiate(*tpl, at->Position(), at->Rotation())) Anchor(*copy, at);
}

void SFBoss::SpawnOnPlayer(std::int32_t object) {
    SFLevelPlayer* p = Player();
    if (!p || object < 0 || std::size_t(object) >= SpawnObjects.size()) return;
    if (Actor* tpl = SpawnObjects[std::size_t(object)].Get())
        GetWorld().Instantiate(*tpl, p->GetTransform().Position(), tpl->GetTransform().Rotation());
}

void SFBoss::SpawnRandomBulletOf(Actor* bullet) {
    if (!bullet || SpawnPoints.empty() || !SpawnPoints[0]) return;
    Transform* at = SpawnPoints[0].Get();
    Actor* copy = GetWorld().Instantiate(*bullet, at->Position(), at->Rotation());
    if (!copy) return;
    Random& r = GameRandom();
    Transform& t = copy->GetTransform();
    // The shot leaves the first spawn point turned by up to RandomSpread degrees either way, then
    // its start is shifted by up to 3 sideways and 1 vertically so that repeated shots do not
    // overlap.
    bossmath::TurnShot(*copy, r.Range(-RandomSpread, RandomSpread));
    t.SetPosition(t.Position() + Vec3{r.Range(-3.0f, 3.0f), r.Range(-1.0f, 1.0f), 0});
}

// The index is not checked here; both callers draw it from the size of RandomSpawners. The spawn
// point with the same index supplies the rotation if there is one, otherwise the spawner does.
void SFBoss::SpawnRandomAt(std::size_t i) {
    Transform* at = RandomSpawners[i].Get();
    Actor* tpl = RandomObject.Get();
    if (!at || !tpl) return;
    const Quat rot = i < SpawnPoints.size() && SpawnPoints[i] ? SpawnPoints[i]->Rotation() : at->Rotation();
    if (Actor* copy = GetWorld().Instantiate(*tpl, at->Position(), rot)) Anchor(*copy, at);
}

void SFBoss::SpawnRandom() {
    if (RandomSpawners.empty()) return;
    SpawnRandomAt(std::size_t(GameRandom().Index(int(RandomSpawners.size()))));
}

void SFBoss::SpawnRandom2() {
    const int n = int(RandomSpawners.size());
    if (n < 2) return;
    Random& r = GameRandom();
    const int i = r.Index(n);
    // Makes the two spawners differ without redrawing: any first choice but 0 is paired with 0,
    // and 0 is paired with one from 1 to n - 1. Spawner 0 is therefore always used.
    const int j = i != 0 ? 0 : r.Range(1, n);
    SpawnRandomAt(std::size_t(i));
    SpawnRandomAt(std::size_t(j));
}

void SFBoss::SpawnEnemy() {
    SFEnemyIntro* tpl = EnemyToSpawn.Get();
    Transform* spawner = EnemySpawner.Get();
    Transform* target = EnemyMoveTarget.Get();
    if (!tpl || !spawner || !target) return;
    Vec3 at = target->Position();
    at.z = 0;
    SFEnemyIntro* e = GetWorld().Instantiate(*tpl, at, tpl->GetTransform().Rotation());
    if (!e) return;
    const Vec3 d = target->Position() - spawner->Position();
    // The path is given as x and y offsets from the spawner: a spawner at (2, 9) and a target at
    // (5, 4) give an end point of (3, -5). The first handle lies 10 units against the spawner's up
    // axis, so the enemy leaves in that direction. Points and handles are filled in before
    // Initialize.
    const Vec3 p0{0, 0, spawner->Position().z};
    const Vec3 p1{d.x, d.y, 0};
    e->Points = {p0, p1};
    e->Handles = {p0 - spawner->Up() * 10, p1};
    e->Initialize();
}

void SFBoss::PlayParts(std::int32_t id) {
    if (id >= 0 && std::size_t(id) < Parts.size())
        if (ParticleSystem* p = Parts[std::size_t(id)].Get()) p->Play();
}

void SFBoss::CameraShake(float value) {
    SFCamera::CamShake = value;
}

void SFBoss::RegisterOps() {
    // The static initialiser runs once for the whole program, however many bosses are created.
    // Operations are found by these strings, so renaming one breaks the clips that call it.
    static const bool once = [] {
        Ops::Register<SFBoss>("Activate", &SFBoss::Activate);
        Ops::Register<SFBoss>("Die", &SFBoss::Die);
        Ops::Register<SFBoss>("EndAttack", &SFBoss::EndAttack);
        Ops::Register<SFBoss>("GoToRandomHor", &SFBoss::GoToRandomHor);
        Ops::Register<SFBoss>("GoToRandomHor2", &SFBoss::GoToRandomHor2);
        Ops::Register<SFBoss>("GoToMidHor", &SFBoss::GoToMidHor);
        Ops::Register<SFBoss>("GoToPlayerHor", &SFBoss::GoToPlayerHor);
        Ops::Register<SFBoss>("SpawnRandomBullet", &SFBoss::SpawnRandomBullet);
        Ops::Register<SFBoss>("SpawnRandomBullet2", &SFBoss::SpawnRandomBullet2);
        Ops::Register<SFBoss>("SpawnRandomBullet3", &SFBoss::SpawnRandomBullet3);
        Ops::Register<SFBoss>("SpawnObject0", &SFBoss::SpawnObject0);
        Ops::Register<SFBoss>("SpawnObject1", &SFBoss::SpawnObject1);
        Ops::Register<SFBoss>("SpawnObject2", &SFBoss::SpawnObject2);
        Ops::Register<SFBoss>("SpawnObject3", &SFBoss::SpawnObject3);
        Ops::Register<SFBoss>("SpawnObject4", &SFBoss::SpawnObject4);
        Ops::Register<SFBoss>("SpawnObject5", &SFBoss::SpawnObject5);
        Ops::Register<SFBoss>("SpawnOnPlayer", &SFBoss::SpawnOnPlayer);
        Ops::Register<SFBoss>("SpawnRandom", &SFBoss::SpawnRandom);
        Ops::Register<SFBoss>("SpawnRandom2", &SFBoss::SpawnRandom2);
        Ops::Register<SFBoss>("SpawnEnemy", &SFBoss::SpawnEnemy);
        Ops::Register<SFBoss>("PlayParts", &SFBoss::PlayParts);
        Ops::Register<SFBoss>("CameraShake", &SFBoss::CameraShake);
        return true;
    }();
    (void)once;
}
