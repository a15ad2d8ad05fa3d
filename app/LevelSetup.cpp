// The level scenes and a level started from the command line (--level, --endless, --level-file), the
// dialogs and tokens the level runtime asks for, and the run report (--report).
#include <array>
#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Files.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/bosses/BossProgress.h"
#include "engine/ui/Selectable.h"
#include "game/content/gallery/Gallery.h"
#include "game/content/levels/LevelContent.h"
#include "game/content/levels/OptionsPanel.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/levels/LevelFiles.h"
#include "game/content/ads/HouseAdScreen.h"
#include "game/levels/SFLevel.h"
#include "game/localisation/TranslationManager.h"
#include "game/progression/SFLevelSelection.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/TPopUpManager.h"

namespace {

using orlivane::translation::TranslationManager;

// What the report needs, kept from the level while it exists (leaving the level destroys it).
struct LevelSnapshot {
    // Stays false until a level has been found, which lets the report tell "no level yet" from a
    // level whose numbers are all zero.
    bool seen = false;
    bool endless = false, ended = false, lost = false, evaluated = false;
    // A negative waves means the level has no fixed total, and the report writes null for it.
    std::int32_t waves = 0, cleared = 0, score = 0, bonus = 0, destroyed = 0, missed = 0;
    std::int32_t starsGained = 0, creditsPaid = 0, revives = 0, adsShown = 0;
    std::array<bool, 8> stars{};
    // Negative start and end mean "not reached yet"; 0 is a valid time, so tests must compare with
    // zero and not treat the value as a flag.
    double start = -1, end = -1, now = 0, clock = 0;
    std::vector<SFLevel::WaveTimes> times;
};

// Presses the first shown, usable button of a list, as a player would.
bool Press(std::initializer_list<engine::Actor*> buttons) {
    // The order of the list is the order of preference. Null, hidden and disabled buttons are
    // passed over, and false means nothing was pressed, which the callers turn into a refusal.
    for (engine::Actor* a : buttons) {
        if (!a || !a->ActiveInHierarchy()) continue;
        auto* b = a->GetComponent<engine::ui::Button>();
        if (!b || !b->Interactable()) continue;
        b->onClick.Invoke();
        return true;
    }
    return false;
}

// Runs at the end of each frame, answers the end screens' offers if asked to, then copies the
// level's state into snap. WriteReport reads only that copy, so it works after the level is gone.
class LevelWatch final : public engine::System {
public:
    explicit LevelWatch(engine::World&) {}
    LevelSnapshot snap;
    bool quitWhenDecided = false;
    // -1 until the level is evaluated, then the number of frames counted since.
    int decidedFrames = -1;
    // "decline" or "accept": the end screens' offers are answered as soon as they open
    std::string offers;
    // Holds the number of the last revive offer answered, not a flag, because a level can make
    // more than one.
    int answeredRevive = 0;
    bool answeredPayout = false;

    // An empty setting leaves the offers to the player. Any other word than "accept" counts as
    // declining.
    void AnswerOffers(SFLevel& l) {
        if (offers.empty()) return;
        const bool accept = offers == "accept";
        // an advertisement holds the level until it is closed: closed as soon as it lets go, reward kept
        using Kind = orlivane::ads::IHouseAdPresenter::Kind;
        // Comes before the offers. A rewarded advertisement is closed only once its reward is
        // earned; other kinds are closed as soon as they show.
        if (house_ads::HouseAdScreen* h = house_ads::HouseAdScreen::Instance.Get();
            h && h->IsShowing() && (h->Current().kind != Kind::Rewarded || h->Earned()))
            h->Close();
        // With one offer answered and ReviveOffers() at 2, the second is answered now; on the next
        // frame 2 < 2 fails, so the same offer is not answered twice.
        if (l.ReviveOfferOpen() && answeredRevive < l.ReviveOffers()) {
            answeredRevive = l.ReviveOffers();
            // Accepting tries the free revive first, then the advertisement, then tokens. If none
            // can be pressed the offer is skipped, the same as declining.
            if (!accept || !Press({l.FreeReviveButtonGo.Get(), l.AdButtonGo.Get(), l.TokensButtonGo.Get()}))
                l.ReviveSkipped();
        }
        if (l.DoublingOfferOpen() && !answeredPayout) {
            answeredPayout = true;
            if (!accept || !Press({l.freeDoubleProfitBtn.Get(), l.watchAdBtn.Get()})) l.SkipButtonClickBeforeAd();
        }
    }

    void Run(engine::Phase, engine::World& w) override {
        // With no level in the world the last snapshot is kept as it was, and that is what the
        // report will show.
        SFLevel* l = SFLevel::Find(w);
        if (!l) return;
        AnswerOffers(*l);
        snap.seen = true;
        snap.endless = l->InfiniteMode;
        snap.ended = l->HasEnded();
        snap.lost = l->IsLost();
        snap.evaluated = l->Evaluated();
        snap.starsGained = l->StarsGained();
        snap.creditsPaid = l->CreditsPaid();
        snap.revives = l->TimesRevived;
        snap.adsShown = l->AdsShown();
        snap.stars = l->StarsNow();
        snap.waves = l->WaveCount();
        snap.score = l->Score;
        snap.bonus = l->EndTimeScore;
        snap.destroyed = l->EnemiesDestroyed;
        snap.missed = l->EnemiesMissed;
        snap.start = l->StartTime();
        snap.end = l->EndTime();
        snap.now = w.Time().GameTime;
        snap.clock = l->LevelClockStart();
        snap.times = l->WaveTimeline();
        // Counted afresh each frame from the copied timeline, where a wave's cleared time is
        // negative until it has been cleared.
        snap.cleared = 0;
        for (const auto& t : snap.times) snap.cleared += t.cleared >= 0 ? 1 : 0;
        // a headless run with a report stops once the level has been evaluated (past its end screens)
        if (quitWhenDecided && snap.evaluated && decidedFrames < 0) decidedFrames = 0;
        // The count starts in the frame that sees the evaluation: it goes to 1 there, 2 in the
        // next, and 3 in the one after, which quits.
        if (decidedFrames >= 0 && ++decidedFrames > 2) engine::App::Quit();
    }
};

// Points at the world's LevelWatch service and does not own it. It is null until Setup has run,
// and WriteReport then writes nothing.
LevelWatch* g_watch = nullptr;

// Fills the static callbacks through which the level and the enemy intro reach dialogs, tokens and
// shooters. They must be set before a level starts.
void WireHooks() {
    SFLevel::ShowEnergyPopUp = [](const std::string& key, std::int32_t amount, std::function<void()> yes) {
        TPopUpManager* m = TPopUpManager::Instance.Get();
        // Without a popup manager no dialog opens and yes is not called, so the caller's action
        // doesn't go ahead.
        if (!m) return;
        TranslationManager& tm = TranslationManager::Instance();
        PopUpProps p;
        p.descTxt = tm.GetText(key, amount);
        p.confirmBtnTxt = tm.GetText("yes");
        p.declineBtnTxt = tm.GetText("no");
        p.hasTwoBtns = true;
        p.confirmAction = std::move(yes);
        // Looks the manager up again when the button is pressed instead of capturing m, which may
        // be gone by then.
        p.declineAction = [] {
            if (TPopUpManager* pm = TPopUpManager::Instance.Get()) pm->CloseGenericPopUp();
        };
        m->ShowGenericPopUp(p);
    };
    SFLevel::CloseEnergyPopUp = [] {
        if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->CloseGenericPopUp();
    };
    SFLevel::SpendTokens = [](std::int32_t n, std::function<void()> spent) { SFTokensManager::SpendTokens(n, spent); };
    SFEnemyIntro::SetChargePlayerOnHit = [](engine::Actor& enemy) {
        // Enemies without an SFEnemy2 component are left as they are.
        if (auto* shooter = enemy.GetComponent<SFEnemy2>()) shooter->ChargePlayerOnHit = true;
    };
}

// Picks the start scene: a level file wins over endless, and endless over a level number; with
// none of them the start scene is not touched. The hooks and the watch come first because the
// failed cases return early and still need them.
void Setup(engine::World& world, const app::RunOptions& o) {
    levelcontent::RegisterScenes(world);
    gallery::AddLinks.push_back(levelcontent::AddGalleryOptions);
    WireHooks();
    g_watch = &world.Service<LevelWatch>();
    world.AddSystem(engine::Phase::EndOfFrame, g_watch);
    g_watch->quitWhenDecided = o.headless && !o.report.empty() && o.replay.empty(); // a replay runs its recorded frames
    g_watch->offers = o.autoplayOffers;

    SFLevel::Difficulty = o.difficulty;
    if (!o.levelFile.empty()) {
        auto def = levels::LoadLevelFile(o.levelFile);
        // A file that loads but has no waves is treated like one that doesn't load: the error is
        // logged and the run starts on the level selection.
        if (!def || def->waves.empty()) {
            engine::log::Error("--level-file ", o.levelFile, ": no level to play");
            app::SetStartScene("LevelSelection");
            return;
        }
        SFLevel::LevelInstance = def; // as the map hands a definition over
        // The command line counts levels from 1 and the game from 0, so --level 5 is stored as 4.
        // Without a number a level file plays as level 0.
        SFLevelSelection::CurrentLevel = o.level > 0 ? o.level - 1 : 0;
        SFLevelSelection::CurrentLevelIsBoss = o.boss;
        app::SetStartScene("LevelInstance_Procedural");
    } else if (o.endless) {
        app::SetStartScene("InfiniteMode");
    } else if (o.level > 0) {
        const levels::CampaignLevel* l = levels::CampaignList().Find(o.level - 1, o.boss);
        if (!l) {
            engine::log::Error("--level ", o.level, o.boss ? " --boss" : "", ": the campaign has no such level");
            app::SetStartScene("LevelSelection");
            return;
        }
        SFLevelSelection::CurrentLevel = l->id;
        SFLevelSelection::CurrentLevelIsBoss = l->boss;
        app::SetStartScene(l->scene);
    }
}

// Negative times mean "did not happen" and become null, so readers of the report don't take -1 for
// a time.
nlohmann::json Time(double t) {
    return t < 0 ? nlohmann::json(nullptr) : nlohmann::json(t);
}

void WriteReport(engine::World&, const app::RunOptions& o, long frames) {
    // Without a report path this does nothing. What isn't in the snapshot comes from static
    // fields, read as they stand when the run ends.
    if (o.report.empty() || !g_watch) return;
    const LevelSnapshot& s = g_watch->snap;
    nlohmann::ordered_json r;
    r["level"] = s.endless ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(SFLevelSelection::CurrentLevel + 1);
    r["boss"] = SFLevelSelection::CurrentLevelIsBoss;
    r["difficulty"] = SFLevel::Difficulty;
    r["endless"] = s.endless;
    // An evaluated level is "lost" or "won". Before that, one that has ended without being lost
    // already counts as "won", while one that has ended and is lost still reads "running".
    r["result"] = !s.seen ? "running" : s.evaluated ? (s.lost ? "lost" : "won") : s.ended && !s.lost ? "won" : "running";
    r["waves"] = {{"cleared", s.cleared}, {"total", s.waves < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(s.waves)}};
    r["score"] = s.score;
    r["timeBonus"] = s.bonus;
    r["enemiesDestroyed"] = s.destroyed;
    r["enemiesMissed"] = s.missed;
    // Measures to the end time if there is one, otherwise to the last frame seen: start 2 and end
    // 62 give 60, while start 2, no end and now 30 give 28.
    r["elapsed"] = s.start < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json((s.end >= 0 ? s.end : s.now) - s.start);
    auto times = nlohmann::ordered_json::array();
    for (const auto& t : s.times) times.push_back({{"next", Time(t.next)}, {"spawn", Time(t.spawn)}, {"cleared", Time(t.cleared)}});
    r["waveTimes"] = times;
    r["bossPhasesCleared"] = BossProgress::PhasesCleared;
    r["bossDefeated"] = BossProgress::AllDefeated();
    r["hits"] = SFPlayer::LastRun.hits;
    r["creditsGained"] = SFPlayer::creditsGained;
    r["powerUpLevel"] = SFPlayer::LastRun.powerUpLevel;
    r["gotHit"] = SFPlayer::LastRun.gotHit;
    r["stars"] = s.stars;
    r["starsGained"] = s.starsGained;
    r["creditsPaid"] = s.creditsPaid;
    r["revives"] = s.revives;
    r["adsShown"] = s.adsShown;
    r["frames"] = frames;
    const std::string text = r.dump(2) + "\n";
    if (!engine::Files::WriteWhole(o.report, text)) engine::log::Error("could not write the report ", o.report);
}

// Lower numbers run first, so the options link is in gallery::AddLinks before the gallery scene is
// registered at 50.
SKYREND_SETUP(45, Setup);
// The value itself is not used; initialising it is what registers WriteReport before main starts.
const bool kRunEnd = app::RegisterRunEnd(WriteReport);

} // namespace
