/*
 * Runs the player's ship through a level: it builds ship and weapon from catalogue templates,
 * turns input into movement and fire, and handles damage, pickups, pausing, death and revival.
 * Start must pass through EquipShip before it takes _maxHP, and later steps use the live ship as
 * the weapon mount. Each frame Update turns input into a target point, _goTo, and then eases the
 * ship towards it. Slow motion, full pause and death share the world's TimeScale, with
 * _semiPaused, _paused and _canPause deciding who may change it. Contacts arrive directly or
 * through SFPlayerHitbox and end in Damage or PickUpItem.
 */
#include "game/combat/SFPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatOps.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPowerUp.h"
#include "game/combat/input/InputCtrl.h"
#include "game/shell/AccessOptions.h"
#include "game/state/SFGameData.h"

using namespace engine;

namespace {
// Reads the row of the active ship, whatever ship the caller is handling. The callers use slot 0
// for hit points, 1 for speed, 2 for the magnet and 3 for the power-up limit.
std::int32_t ShipUpgrade(int slot) {
    return SFGameData::ShipsUpgrades.Get(SFGameData::ActiveShip, slot);
}
} // namespace

void SFPlayer::Created() {
    combat::EnsureCombatOps();
}

void SFPlayer::Start() {
    World& w = GetWorld();
    combat::SetupLayerMatrix(Physics2D::Of(w));
    _lvl = combat::hooks::FindLevel(w);
    _canMove = true;

    if (combat::hooks::InfiniteMode(_lvl.Get())) {
        _infinite = true;
        if (Actor* ui = InfiniteUI.Get()) ui->SetActive(true);
        _infiniteWaves.clear();
        _infiniteWaves.push_back(FirstInfiniteWave);
        _infiniteWaves.push_back(InfiniteWave);
        const std::int32_t perTier = combat::hooks::WavesPerTier(_lvl.Get());
        Actor* wave = InfiniteWave.Get();
        Actor* checkpoint = InfiniteWaveCheckpoint.Get();
        Transform* parent = wave ? wave->GetTransform().Parent() : nullptr;
        // Fills the row up to the checkpoint. With perTier 5, i from 1 to 3 copies the plain
        // marker and i = 4 the checkpoint; with the two markers already listed that makes 6, the
        // checkpoint last at index 5.
        for (std::int32_t i = 1; i < perTier; ++i) {
            Actor* src = i < perTier - 1 ? wave : checkpoint;
            if (src) _infiniteWaves.emplace_back(w.Instantiate(*src, parent, false));
        }
        // The original only serves as the source of the copy and is no part of the row.
        if (checkpoint) checkpoint->SetActive(false);
        // the copies sit in a row after the first marker
        ui::RectTransform* first = FirstInfiniteWave.Get() ? FirstInfiniteWave->GetComponent<ui::RectTransform>() : nullptr;
        ui::RectTransform* proto = wave ? wave->GetComponent<ui::RectTransform>() : nullptr;
        if (first && proto) {
            // Marker width plus a gap of 12: with a width of 40 the step is 52, so marker 3 sits
            // 156 to the right of the first.
            const float step = proto->sizeDelta.x + 12;
            for (std::size_t i = 1; i < _infiniteWaves.size(); ++i)
                if (Actor* m = _infiniteWaves[i].Get())
                    if (auto* rt = m->GetComponent<ui::RectTransform>())
                        rt->anchoredPosition.x = first->anchoredPosition.x + step * static_cast<float>(i);
        }
        // Comes last because the arrow takes its place from the list and the positions set above.
        UpdatePlayerInfiniteArrow();
    }

    creditsGained = 0;
    LastRun = {};
    if (ui::Canvas* c = Canv.Get())
        if (!c->worldCamera.Get()) c->worldCamera = Camera::Main(w);
    if (ui::Text* t = CreditsText.Get()) t->SetText(std::to_string(SFGameData::Credits));

    Invoke("EnableMovement", 7);
    // Revive returns the ship to this point. The target starts here too, so the ship does not
    // drift before the first input.
    _startPosition = GetTransform().Position();
    _goTo = _startPosition;

    if (!ItemLibrary.Get()) ItemLibrary = w.FindFirst<SFItemLibrary>(true);
    SFItemLibrary* lib = ItemLibrary.Get();
    if (!lib || lib->Ships.empty() || lib->Weapons.empty()) {
        log::Error("player: no ship and weapon catalogue; the ship cannot be built");
        // The ship keeps the HP it was set up with, and the low-health check in Update still has a
        // maximum to compare with. No weapon exists from here on, which the other methods allow
        // for.
        _maxHP = HP;
        return;
    }
    // Falls back to entry 0, which exists because empty lists were turned away above. The entry
    // may still be an empty reference, hence the null check after both picks.
    auto pick = [](auto& list, std::int32_t index, const char* what) {
        if (index < 0 || index >= static_cast<std::int32_t>(list.size())) {
            log::Warn("player: the active ", what, " ", index, " is not in the catalogue; flying the first");
            index = 0;
        }
        return list[static_cast<std::size_t>(index)].Get();
    };
    StartingShip = pick(lib->Ships, SFGameData::ActiveShip, "ship");
    StartingWeapon = pick(lib->Weapons, SFGameData::ActiveWeapon, "weapon");
    SFPlayerShip* ship = StartingShip.Get();
    SFWeapon* weapon = StartingWeapon.Get();
    if (!ship || !weapon) return;
    // The templates are reset before they are read and instantiated below, not after.
    ship->ResetAll();
    weapon->ResetAll();

    EquipShip(*ship);
    // EquipShip has just set HP from the upgrades, so this is the full value; taken earlier it
    // would be the old one.
    _maxHP = HP;

    // One line per power-up level, kept in order: line i lights up when level i + 1 is reached.
    const std::int32_t lines = ShipUpgrade(3) + ship->MinPowerUpUpgrade();
    if (Actor* prefab = PowerUpLinePrefab.Get(); prefab && PowerUpLimitParent.Get()) {
        for (std::int32_t i = 0; i < lines; ++i) {
            Actor* line = w.Instantiate(*prefab, &PowerUpLimitParent->GetTransform(), false);
            line->SetActive(true);
            PowerUpLineImgs.emplace_back(line->GetComponent<ui::Image>());
        }
    }

    EquipWeapon(*weapon);
    SFPlayerShip* live = _currentShip.Get();
    // The shield hangs two levels above the weapon mount, or on the player itself if there is no
    // such ancestor, and is centred there.
    Transform* mount = live && live->WeaponParent.Get() ? live->WeaponParent.Get() : &GetTransform();
    if (Actor* shield = ReviveShieldGo.Get()) {
        Transform* p = mount->Parent();
        Transform* pp = p ? p->Parent() : nullptr;
        shield->GetTransform().SetParent(pp ? pp : &GetTransform(), false);
        shield->GetTransform().SetLocalPosition({0, 0, 0});
    }
    UpdateBar();
}

// Replaces the live ship and takes the stats from the template `ship`, not from the copy. If no
// copy can be made it returns with the old ship already destroyed and the stats unchanged. _maxHP
// is left to the caller.
void SFPlayer::EquipShip(SFPlayerShip& ship) {
    World& w = GetWorld();
    if (SFPlayerShip* old = _currentShip.Get()) w.Destroy(&old->GetActor());
    SFPlayerShip* live = w.Instantiate(ship, &GetTransform(), false);
    if (!live) return;
    live->GetActor().SetActive(true);
    _currentShip = live;
    Anim = live->Anim;
    const std::int32_t u0 = ShipUpgrade(0), u1 = ShipUpgrade(1), u2 = ShipUpgrade(2);
    // Bought steps count from the ship's own minimum: 2 steps on a minimum of 3 read the curve at
    // index 5.
    HP = ship.GetTotalUpgradeHP(u0 + ship.MinHPUpgrade());
    PlayerSpeed = static_cast<float>(ship.GetTotalUpgradeSpeed(u1 + ship.MinSpeedUpgrade()));
    const std::int32_t magnet = u2 + ship.MinMagnetUpgrade();
    if (CircleCollider2D* m = MagnetCollider.Get())
        m->SetRadius(static_cast<float>(magnet == 0 ? ship.MagnetRadius() : magnet));
}

SFWeapon* SFPlayer::CurrentWeapon() const {
    return _currentWeapon.Get();
}

SFPlayerShip* SFPlayer::CurrentShip() const {
    return _currentShip.Get();
}

// Swaps the live weapon for a copy of the template and remembers that template in StartingWeapon.
// The old gun has to stop shooting before it is destroyed. The mount belongs to the live ship, so
// the ship should be equipped first; without one the gun hangs on the player.
void SFPlayer::EquipWeapon(SFWeapon& weapon) {
    World& w = GetWorld();
    if (SFWeapon* old = _currentWeapon.Get()) {
        old->StopShooting();
        w.Destroy(&old->GetActor());
    }
    StartingWeapon = &weapon;
    SFPlayerShip* live = _currentShip.Get();
    Transform* mount = live && live->WeaponParent.Get() ? live->WeaponParent.Get() : &GetTransform();
    SFWeapon* gun = w.Instantiate(weapon, GetTransform().Position(), weapon.GetTransform().Rotation());
    if (!gun) return;
    gun->GetTransform().SetParent(mount, false);
    gun->GetTransform().SetLocalPosition({0, 0, 0});
    // The ship's multipliers go on the live gun, not on the shared template, and Update includes
    // them in the fire rate. Without a ship they are 1.
    const SFPlayerShip* ship = StartingShip.Get();
    gun->DamageMultiplier = ship ? ship->DamageMultiplier : 1;
    gun->AttackSpeedMultiplier = ship ? ship->AttackSpeedMultiplier : 1;
    if (Actor* g = gun->GameVersion.Get()) g->SetActive(true);
    if (Actor* s = gun->ShopVersion.Get()) s->SetActive(false);
    _currentWeapon = gun;
}

// Bought steps plus the ship's minimum, so 2 and 3 give 5. A sum of 0 means the ship's
// WeaponUpgradeLimit applies instead, and without a ship nothing can be upgraded.
std::int32_t SFPlayer::PowerUpLimit() const {
    const SFPlayerShip* ship = StartingShip.Get();
    if (!ship) return 0;
    const std::int32_t limit = ShipUpgrade(3) + ship->MinPowerUpUpgrade();
    return limit == 0 ? ship->WeaponUpgradeLimit() : limit;
}

std::int32_t SFPlayer::GetCurrentWeaponLevel() const {
    const SFWeapon* w = _currentWeapon.Get();
    return w ? w->CurrentLevel : 0;
}

// Handles input first, then the pause key, movement, the ego meter and the timed states. The order
// matters: movement uses the _goTo that input has just set.
void SFPlayer::Update() {
    World& w = GetWorld();
    FrameTime& time = w.Time();
    const float dt = static_cast<float>(time.DeltaTime);
    const double now = time.GameTime;
    SFWeapon* weapon = _currentWeapon.Get();

    FlashShip();
    if (ui::Canvas* c = Canv.Get())
        if (!c->worldCamera.Get()) c->worldCamera = Camera::Main(w);

    const InputSystem& in = InputSystem::Of(w);
    InputCtrl* keys = InputCtrl::Instance.Get();
    const bool pointer = in.PointerDown();
    const Vec2 dir = keys ? keys->moveVec : Vec2{};
    const bool fireKey =
        keys && (keys->keyFire == InputCtrl::KeyState::Press || keys->keyFire == InputCtrl::KeyState::Hold);
    // The fire key alone counts as steering, so holding it keeps the gun firing and time running
    // without moving the ship.
    const bool steering = pointer || dir != Vec2{} || fireKey;

    if (!steering || !_canMove || _paused) {
        if (_steering) {
            if (weapon) weapon->StopShooting();
            _steering = false;
        }
        // Forgets the last contact point, so the next touch starts a new drag instead of adding
        // the distance between the two touches.
        _prevTouch = false;
        // Letting go of the controls slows time rather than stopping it. The -1 marks that no
        // steering has been seen since, which the timer further down relies on.
        if (!_paused && !_semiPaused && _canMove && _canPause) {
            _semiPaused = true;
            time.TimeScale = kSemiPauseScale;
            SetUiFlag("SemiPause", true);
            _unsemipausing = -1;
        }
    } else {
        _steering = true;
        if (pointer) {
            // The mouse position is the default; the first touch that has not ended or been
            // cancelled replaces it.
            Vec2 screen = Screen::FromRender(in.MousePosition());
            for (int i = 0; i < in.TouchCount(); ++i) {
                const TouchState& t = in.GetTouch(i);
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
                    screen = Screen::FromRender(t.position);
                    break;
                }
            }
            if (Camera* cam = Camera::Main(w)) {
                if (auto hit = cam->ScreenPointToPlane(screen, _plane)) {
                    // Dragging is relative: the target moves by as much as the finger did, not to
                    // the finger. With _goTo at x 1, a drag from 3 to 3.5 gives 1.5. The first
                    // frame of a touch only records where it began.
                    Vec3 target = _prevTouch ? _goTo + (*hit - _prevTouchPos) : _goTo;
                    _goTo = {math::Clamp(target.x, kMinX, kMaxX), math::Clamp(target.y, kMinY, kMaxY), 0};
                    _prevTouchPos = *hit;
                    _prevTouch = true;
                }
            }
        } else {
            _prevTouch = false;
        }
        if (dir != Vec2{}) {
            // Adds to whatever the pointer did this frame. At speed 10 and a dt of 0.02 a full
            // push moves the target by 0.2.
            const Vec3 target = _goTo + Vec3(dir.x, dir.y, 0) * (PlayerSpeed * dt);
            _goTo = {math::Clamp(target.x, kMinX, kMaxX), math::Clamp(target.y, kMinY, kMaxY), 0};
        }
        // The first steering frame notes the time, and a steering frame more than 0.05 s later
        // ends the slow motion. This is measured in real time because game time is itself slowed.
        if (_unsemipausing == -1) {
            _unsemipausing = time.RealTime;
        } else if (time.RealTime - _unsemipausing > 0.05 && _semiPaused && !_paused) {
            LeaveSemiPause();
        }
        if (weapon) {
            const std::int32_t u =
                SFGameData::WeaponsUpgrades.Get(SFGameData::ActiveWeapon, 1) + weapon->MinAttackSpeedUpgrade();
            // Shots per second, the product of upgrades, ship and power-up level: 2 * 1.5 * 1
            // gives 3, so a shot about each 0.33 s. A rate of 0 would divide by zero and gets an
            // interval of 1e9 seconds instead.
            const double rate = static_cast<double>(weapon->GetTotalUpgradeAttackSpeed(u)) *
                                weapon->AttackSpeedMultiplier * weapon->GetWeaponPowerUpAttackSpeedMultiplier();
            const double interval = rate > 0 ? 1.0 / rate : 1e9;
            if (_lastShot < now - interval) {
                weapon->Shoot();
                _lastShot = now;
            }
        }
    }
    // Keyboards and pads pause from any frame, not only while the pointer is held.
    if (keys && _canMove && _canPause && keys->keyPause == InputCtrl::KeyState::Press) {
        if (_paused) {
            if (_lvl.Get()) combat::hooks::UnpauseLevel(_lvl.Get());
            else Unpause();
        } else {
            // Ends any slow motion, so that Unpause later returns to full speed. It also clears
            // _canPause, which must be set again or the next key press could not unpause.
            DisablePause();
            _canPause = true;
            Pause();
        }
    }

    Transform& t = GetTransform();
    const Vec3 old = t.Position();
    // A stopped frame has a dt of 0, and the velocity below divides by it.
    if (dt > 0) {
        Vec3 vel(_velocity.x, _velocity.y, 0);
        // Eases towards the target in roughly 0.1 s, but never faster than PlayerSpeed, so a
        // distant target is approached at the ship's own speed.
        Vec3 p = math::SmoothDamp(Vec3(old.x, old.y, 0), Vec3(_goTo.x, _goTo.y, 0), vel, 0.1f, dt, PlayerSpeed);
        _velocity = {vel.x, vel.y};
        t.SetPosition({p.x, p.y, 0});
        const Vec3 moved = t.Position();
        // Speed as a fraction of the maximum: 0.1 units in 0.02 s is 5 per second, which at a
        // PlayerSpeed of 10 gives 0.5.
        const Vec2 v = Vec2(moved.x - old.x, moved.y - old.y) / dt / PlayerSpeed;
        // Blends out jitter: at a dt of 0.02 it covers 40% of the gap. The clamp prevents
        // overshooting on frames longer than 0.05 s.
        AnimVelo += (v - AnimVelo) * math::Clamp01(20 * dt);
        // A PlayerSpeed of 0 makes the division 0/0, and a NaN would survive each later blend.
        if (std::isnan(AnimVelo.x) || std::isnan(AnimVelo.y)) AnimVelo = {};
        if (Animator* a = Anim.Get()) {
            a->SetFloat("Hspeed", math::Clamp(AnimVelo.x, -1, 1));
            a->SetFloat("Vspeed", math::Clamp(AnimVelo.y, -1, 1));
        }
    }

    if (_egoMeter > 0) {
        // Stops just short of 500, so the level below is at most 4 and the fill does not wrap
        // round to empty.
        _egoMeter = std::min(_egoMeter, 499.9f);
        if (Actor* e = EgoMeterParent.Get()) e->SetActive(true);
        // Drains 5 points a second once the freeze set by AddEgo has run out.
        if (now > _egoFreeze) _egoMeter -= 5 * dt;
        if (_egoMeter <= 0) {
            _egoMeter = 0;
            if (Actor* e = EgoMeterParent.Get()) e->SetActive(false);
        }
        if (ui::Image* fill = EgoMeter.Get()) fill->SetFillAmount(EgoFill());
        // One level per 100 points: 250 is level 2 with the bar half full. The trigger plays only
        // on the way up, while the icon colour follows both ways.
        const auto level = static_cast<std::int32_t>(std::floor(_egoMeter / 100));
        if (level != _egoLevel) {
            if (level > _egoLevel) SetUiTrigger("EgoUpgrade");
            _egoLevel = level;
            if (ui::Image* icon = EgoIcon.Get(); icon && level >= 0 && level < static_cast<int>(EgoIcons.size()))
                icon->color = EgoIcons[static_cast<std::size_t>(level)];
        }
    }

    if (weapon && weapon->HasTempMaxLevel && now > _maxPowerUpPickedUp + _maxPowerUpDurationSeconds)
        weapon->DisableTempMaxLevel();

    // Integer division: with a maximum of 104 the limit is 20. The flag is sent only when the
    // state changes.
    const bool low = HP <= _maxHP / 5;
    if (low != _lowHP) {
        _lowHP = low;
        SetUiFlag("LowHp", low);
    }
}

float SFPlayer::EgoFill() const {
    return std::fmod(_egoMeter, 100.0f) / 100.0f;
}

// Damage sets _hitCol to 3 and it falls by 10 a second, so a flash lasts about 0.3 s. The frame
// that reaches 0 still writes the emission, which switches the glow off. FlashScale changes the
// brightness, not the duration.
void SFPlayer::FlashShip() {
    if (_hitCol <= 0) return;
    _hitCol = std::max(0.0f, _hitCol - 10 * static_cast<float>(GetWorld().Time().DeltaTime));
    if (SFPlayerShip* s = _currentShip.Get())
        if (Renderer* r = s->Ren.Get()) {
            const float k = _hitCol * AccessOptions::FlashScale();
            r->emission = {HitColor.r * k, HitColor.g * k, HitColor.b * k, HitColor.a * k};
        }
}

// Each gain also holds the meter for one second before Update lets it drain again.
void SFPlayer::AddEgo(float amount) {
    _egoFreeze = GetWorld().Time().GameTime + 1;
    _egoMeter += amount;
}

// Shows an empty meter. Update ignores a value of 0, so it stays visible until points arrive and
// drain away.
void SFPlayer::ShowEgoMeter() {
    _egoMeter = 0;
    if (Actor* e = EgoMeterParent.Get()) e->SetActive(true);
}

void SFPlayer::HideEgoMeter() {
    _egoMeter = -1;
    if (Actor* e = EgoMeterParent.Get()) e->SetActive(false);
}

// Fires at once, without the interval that Update keeps and without changing _lastShot.
void SFPlayer::Shoot() {
    if (SFWeapon* w = _currentWeapon.Get()) w->Shoot();
}

// Revive schedules this by name, so the string there has to match.
void SFPlayer::EnablePlayer() {
    GetActor().SetActive(true);
}

void SFPlayer::DisableInvulnerable() {
    isInvulnerable = false;
    if (Actor* s = ReviveShieldGo.Get()) s->SetActive(false);
}

void SFPlayer::SkipIntro() {
    if (Animator* a = Anim.Get(); a && a->HasParameter("SkipIntro")) a->SetTrigger("SkipIntro");
}

// ---- damage

void SFPlayer::Damage(float dmg) {
    if (isInvulnerable || _dead) return;
    // Halves round to the even number: 2.5 costs 2 and 3.5 costs 4. Doubles keep huge hits from
    // overflowing the integer HP.
    const double cost = math::RoundHalfEven(static_cast<double>(DamageReceivedMultiplier) * dmg);
    // A negative cost counts as 0, so damage cannot heal, and HP stops at 0. A hit that costs
    // nothing still counts as a hit below.
    HP = static_cast<std::int32_t>(std::max(0.0, static_cast<double>(HP) - std::max(0.0, cost)));
    ++Hits;
    LastRun.hits = Hits;
    LastRun.gotHit = true;
    SetUiTrigger("Damage");
    _hitCol = 3;
    UpdateBar();
    GotHit = true;
    // Last, so the bar and the run's hit count are up to date before the actor is switched off.
    if (HP <= 0) Die();
}

void SFPlayer::UpdateBar() {
    ui::Image* bar = HPBar.Get();
    if (!bar || _maxHP <= 0) return;
    const float f = static_cast<float>(HP) / static_cast<float>(_maxHP);
    // Shrinks the bar towards the left: at half health it is 256 wide and moved by -128, which
    // with a centred pivot keeps the left edge at -256.
    if (ui::RectTransform* r = bar->GetRect()) {
        r->SetWidth(f * 512);
        r->anchoredPosition.x = (1 - f) * -256;
    }
}

// The _dead guard lets this run once per life. The death screen is scheduled on the level
// component, since the player's own actor has just been deactivated.
void SFPlayer::Die() {
    if (_dead) return;
    _dead = true;
    World& w = GetWorld();
    w.Time().TimeScale = kDeathScale;
    if (Actor* tpl = Explosion.Get()) w.Instantiate(*tpl, GetTransform().Position());
    if (SFWeapon* weapon = _currentWeapon.Get()) weapon->StopShooting();
    GetActor().SetActive(false);
    if (Component* lvl = _lvl.Get()) lvl->Invoke(combat::hooks::DeathScreen(lvl), 0.4f);
}

// Brings the ship back in stages: visible after 0.2 s, pausing allowed after 2 s, shield gone
// after 4 s. _semiPaused is cleared before DisablePause, which therefore leaves TimeScale as it
// is.
void SFPlayer::Revive() {
    _dead = false;
    isInvulnerable = true;
    if (Actor* s = ReviveShieldGo.Get()) s->SetActive(true);
    HP = _maxHP;
    UpdateBar();
    _canMove = true;
    _egoMeter = 0;
    if (Actor* e = EgoMeterParent.Get()) e->SetActive(false);
    GetTransform().SetPosition(_startPosition);
    _goTo = _startPosition;
    // Input state and speed are dropped, so a finger still on the screen cannot drag the ship from
    // its old position.
    _prevTouch = false;
    _steering = false;
    AnimVelo = {};
    _velocity = {};
    _semiPaused = false;
    SetUiFlag("SemiPause", false);
    _unsemipausing = -1;
    DisablePause();
    Invoke("EnablePause", 2);
    Invoke("DisableInvulnerable", 4);
    Invoke("EnablePlayer", 0.2f);
    _lowHP = false;
    SetUiFlag("LowHp", false);
}

// ---- pause

void SFPlayer::Pause() {
    GetWorld().Time().TimeScale = 0;
    combat::hooks::PauseLevel(_lvl.Get());
    _paused = true;
}

// Goes back to slow motion if that was active when the pause began.
void SFPlayer::Unpause() {
    GetWorld().Time().TimeScale = _semiPaused ? kSemiPauseScale : 1;
    _paused = false;
}

void SFPlayer::EnablePause() {
    _canPause = true;
}

// Also ends slow motion. Callers that are about to pause set _canPause again themselves.
void SFPlayer::DisablePause() {
    _canPause = false;
    if (_semiPaused) LeaveSemiPause();
}

void SFPlayer::LeaveSemiPause() {
    _semiPaused = false;
    GetWorld().Time().TimeScale = 1;
    SetUiFlag("SemiPause", false);
}

void SFPlayer::FocusChanged(bool hasFocus) {
    const bool adPlaying = combat::hooks::TakeAdPlaying();
    // Losing focus pauses even while _canPause is off, except during an advert or after death.
    // Regaining focus does not resume the game.
    if (!hasFocus && !adPlaying && !_dead) {
        DisablePause();
        _canPause = true;
        Pause();
    }
}

void SFPlayer::UpdatePlayerInfiniteArrow() {
    if (!_infinite) return;
    const std::int32_t i = combat::hooks::WaveInTier(_lvl.Get());
    log::Info("Wave: ", i);
    Actor* arrow = InfinitePlayerArrow.Get();
    // A wave without a marker leaves the arrow where it is.
    if (!arrow || i < 0 || i >= static_cast<std::int32_t>(_infiniteWaves.size())) return;
    Actor* marker = _infiniteWaves[static_cast<std::size_t>(i)].Get();
    if (!marker) return;
    auto* from = marker->GetComponent<ui::RectTransform>();
    auto* to = arrow->GetComponent<ui::RectTransform>();
    if (from && to) to->anchoredPosition.x = from->anchoredPosition.x; // siblings in the interface
    else arrow->GetTransform().SetPosition(marker->GetTransform().Position());
}

// ---- contacts

void SFPlayer::OnCollisionEnter2D(const Collision2D& c) {
    Actor& other = c.GetActor();
    if (other.Layer() != combat::kEnemyLayer) return;
    // An enemy with no contact damage of its own costs 1e9, which at a multiplier of 1 empties any
    // HP up to a billion.
    if (auto dmg = combat::hooks::BodyContact(other)) Damage(*dmg);
    else Damage(1e9f);
}

void SFPlayer::OnTriggerStay2D(Collider2D& other) {
    Actor& a = other.GetActor();
    if (a.Layer() != combat::kEnemyBulletLayer) return;
    SFEnemyBullet* b = a.GetComponent<SFEnemyBullet>();
    // A bullet already on its way out must not hit again.
    if (!b || b->IsDestroying()) return;
    World& w = GetWorld();
    const auto now = static_cast<float>(w.Time().GameTime);
    // The time is kept on the bullet, so each one hits at most once per half second while several
    // can hit together.
    if (!(b->NextDmg < now)) return;
    Damage(static_cast<float>(b->Damage));
    b->NextDmg = now + 0.5f;
    Actor* fx = SmallExplosion.Get();
    // A continuous bullet stays and sparks at the ship; others are used up. This happens even when
    // Damage ignored the hit, so bullets also vanish while the ship is invulnerable.
    if (b->Continious) {
        if (fx) w.Spawn(*fx, GetTransform().Position());
    } else {
        if (fx) w.Spawn(*fx, a.GetTransform().Position());
        w.Destroy(&a);
    }
}

void SFPlayer::OnTriggerEnter2D(Collider2D& other) {
    Actor& a = other.GetActor();
    // The check for a pending destroy keeps one item from being collected twice.
    if (a.Layer() == combat::kPickupLayer && !a.IsDestroying()) PickUpItem(a);
}

void SFPlayer::PickUpItem(Actor& item) {
    World& w = GetWorld();
    SFWeapon* weapon = _currentWeapon.Get();
    if (item.CompareTag("PowerUp")) {
        SetUiTrigger("PowerUpUpgrade");
        // At the limit the item still disappears and the interface still reacts, but the level
        // stays and no PickUp message is sent.
        if (weapon && weapon->CurrentLevel < PowerUpLimit()) {
            weapon->ChangeLevel(weapon->CurrentLevel + 1);
            LastRun.powerUpLevel = weapon->CurrentLevel;
            item.SendMessage("PickUp");
            ColorPowerUpLines();
        }
        w.Destroy(&item);
    } else if (item.CompareTag("PowerUpMax")) {
        item.SendMessage("PickUp");
        if (weapon) {
            weapon->TempMaxLevel = 20;
            weapon->EnableTempMaxLevel();
        }
        // A second pickup restarts the time that Update measures before it ends the temporary
        // level.
        _maxPowerUpPickedUp = w.Time().GameTime;
        w.Destroy(&item);
    } else if (item.CompareTag("Credit")) {
        // Credits only add to the run's total here; the stored balance is not touched.
        if (auto* p = item.GetComponent<SFPowerUp>()) creditsGained += p->Credits;
        item.SendMessage("PickUp");
        w.Destroy(&item);
    }
}

void SFPlayer::ColorPowerUpLines() {
    const SFWeapon* weapon = _currentWeapon.Get();
    if (!weapon) return;
    const auto lvl = static_cast<std::size_t>(std::max(0, weapon->CurrentLevel));
    if (PowerUpLineImgs.size() < lvl) return;
    for (std::size_t i = 0; i < lvl; ++i)
        if (ui::Image* img = PowerUpLineImgs[i].Get()) img->color = PowerUpActiveColor;
}

void SFPlayer::SetUiFlag(const char* name, bool value) {
    // Animators lacking the parameter are skipped, so an interface may support only some of the
    // flags.
    if (Animator* a = UiAnim.Get(); a && a->HasParameter(name)) a->SetBool(name, value);
}

void SFPlayer::SetUiTrigger(const char* name) {
    if (Animator* a = UiAnim.Get(); a && a->HasParameter(name)) a->SetTrigger(name);
}

// ---- the hit box

SFPlayer* SFPlayerHitbox::Player() const {
    // Searches the parents on each contact, so the hit box stores no link that could go stale when
    // ships are swapped.
    return GetActor().GetComponentInParent<SFPlayer>();
}

// Like the two handlers below, it passes the contact on unchanged, and drops it if no player is
// found above.
void SFPlayerHitbox::OnCollisionEnter2D(const Collision2D& c) {
    if (SFPlayer* p = Player()) p->OnCollisionEnter2D(c);
}

void SFPlayerHitbox::OnTriggerStay2D(Collider2D& other) {
    if (SFPlayer* p = Player()) p->OnTriggerStay2D(other);
}

void SFPlayerHitbox::OnTriggerEnter2D(Collider2D& other) {
    if (SFPlayer* p = Player()) p->OnTriggerEnter2D(other);
}
