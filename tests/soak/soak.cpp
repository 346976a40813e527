// The soak: the whole game played headless for a given number of minutes from a first launch,
// against the local fake backend. The walk-through, then run after run with the drones of every
// kind on both mounts, runs opened at their boss (the developer's boss-run switch) or with the
// daily helicopter, plain runs driven into the traffic; deaths, revives by video and by gems and
// offers left to run out, a quit from the pause panel when a run lasts; the result screen, its
// level-up popup and chests, and between runs the missions popup (claim or skip) and the shop's
// free chest. It prints its figures as "soak:" lines; scripts/soak.sh runs it and counts the
// sanitizer reports.
//
//   ZV_SOAK_MINUTES=2 zv_soak
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/kestrel_api.h"
#include "backend/kestrel_sync_manager.h"
#include "backend/login_manager.h"
#include "backend/www_request_executor.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "entities/barricade.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "entities/vehicle.h"
#include "entities/vehicle_chopper.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "meta/mission_data.h"
#include "meta/onboarding_manager.h"
#include "meta/trigger_next_step_event.h"
#include "meta/tutorial_base.h"
#include "platform/clock.h"
#include "platform/json_node.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/scenarios.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/missions_script.h"
#include "screens/progress/skip_mission_button.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/revive_popup.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "screens/shell/zv_screen_transition.h"
#include "screens/shop/chest_shop_item.h"
#include "screens/shop/chests_shop_script.h"
#include "screens/shop/shop_script.h"
#include "support/fake_ads.h"
#include "support/fake_backend.h"
#include "support/menu_fixture.h"
#include "support/tracked_analytic_utils.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

using Clock = std::chrono::steady_clock;

double Minutes() {
    const char* m = std::getenv("ZV_SOAK_MINUTES");
    const double v = m ? std::atof(m) : 0;
    return v > 0 ? v : 1;
}

// Resident memory in KiB, from /proc.
long RssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

std::string Fixed(double minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", minutes);
    return text;
}

void Say(const std::string& line) {
    std::printf("soak: %s\n", line.c_str());
    std::fflush(stdout);
}

// The drones of every kind, as the two mounts take them: gun, laser, boost, missile.
const char* const kLeft[] = {"D1", "D3", "D5", "D7"};
const char* const kRight[] = {"D2", "D4", "D6", "D8"};

enum class RunKind { Boss, Daily, Plain };

class Soak : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetBackendStatics();
        ads = std::make_shared<RecordingRewardedVideoService>();
        platform::Services::SetAds(ads);
        platform::WebRequest::SetTransport(nullptr);  // the real client, to the local server
        ASSERT_TRUE(backend.Start());
        KestrelAPI::EndPoints::BASE_URL = backend.BaseUrl();
        ZVActionManager::Game::BossKill.Add(this, "soak", [this] { ++bossKills; });
    }
    void TearDown() override {
        ZVActionManager::Game::BossKill.Remove(this, "soak");
        GameDirector::startScenario.clear();
        engine_.reset();
        backend.Stop();
        KestrelAPI::EndPoints::BASE_URL = zv::settings::kBackendBaseUrl;
        AppData::ResetForTests();
        MenuFixture::TearDown();
        ResetBackendStatics();
    }
    static void ResetBackendStatics() {
        KestrelAPI::ResetForTests();
        LoginManager::ResetForTests();
        WWWRequestExecutor::ResetForTests();
    }

    // ---- the clock and the figures

    bool TimeUp() const { return Clock::now() >= end_; }
    double MinutesIn() const { return std::chrono::duration<double>(Clock::now() - begin_).count() / 60; }

    // One frame of the game, with the watchers: what the frame met and the memory once a minute.
    void Frame() {
        Step();
        ++frames;
        Watch();
        // warm at a third of the soak (its tenth minute of thirty): the pools, the caches and every
        // kind of run have been met by then, and the allocator has settled
        if (warmRss == 0 && MinutesIn() >= warmAt_) {
            warmRss = RssKb();
            warmMinute_ = MinutesIn();
            Say("warm at minute " + Fixed(warmMinute_) + " after " + std::to_string(runs) + " runs, rss_kb " +
                std::to_string(warmRss));
        }
        if (MinutesIn() >= nextMinute_) {
            Say("minute " + std::to_string(nextMinute_) + " frames " + std::to_string(frames) + " runs " +
                std::to_string(runs) + " bosses " + std::to_string(bossesMet) + " " + Inventory() + " rss_kb " +
                std::to_string(RssKb()));
            ++nextMinute_;
        }
        // what the run keeps for tests only would grow for ever: the captured log, the fake
        // server's request log, the uploads it stored with their record ids (several a run; kept,
        // they were most of the release soak's growth) and the recorded video calls
        if (frames % 600 == 0) {
            for (const auto& line : log_->lines())
                if (line.text.find("[Engine] exception") != std::string::npos ||
                    line.text.find("[Engine] unknown exception") != std::string::npos) {
                    ++exceptions;
                    if (exceptions <= 20) Say("engine: " + line.text);
                }
            log_->Clear();
            backend.ClearRequests();
            backend.ClearSinks();
            ads->ClearCalls();
            TrackedAnalyticUtils::Install();
        }
    }
    // What the game holds, to tell a leak from a cache: objects, routines, tweens, the upload
    // queue, the heap in use and the free space the allocator keeps (its fragmentation).
    std::string Inventory() const {
        size_t queued = 0;
        if (const KestrelSyncManager* q = KestrelSyncManager::Instance()) {
            for (const auto& [code, tasks] : q->KestrelSyncTasks) queued += tasks.size();
            for (const auto& [day, tasks] : q->ActivityTasks) queued += tasks.size();
            queued += q->RaceSyncTasks.size();
        }
        const engine::TweenSystem* tweens = engine_->FindSystem<engine::TweenSystem>();
        const struct mallinfo2 heap = mallinfo2();
        return "objects " + std::to_string(engine_->objectCount()) + " routines " +
               std::to_string(engine_->routineCount()) + " tweens " +
               std::to_string(tweens ? tweens->activeCount() : 0) + " queued " + std::to_string(queued) +
               " heap_kb " + std::to_string(heap.uordblks / 1024) + " heap_free_kb " +
               std::to_string(heap.fordblks / 1024);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    void Watch() {
        const GameDirector* d = GameDirector::Instance();
        const BaseScenario* s = d ? d->scenario.get() : nullptr;
        if (const auto* boss = dynamic_cast<const GameScenarioBoss*>(s); boss && boss->Tank() && boss != lastBoss_) {
            lastBoss_ = boss;
            ++bossesMet;
        }
        if (const auto* daily = dynamic_cast<const GameScenarioDaily*>(s);
            daily && daily->chopper && daily != lastDaily_) {
            lastDaily_ = daily;
            ++helicopters;
        }
        if (!s) lastBoss_ = nullptr, lastDaily_ = nullptr;
        const Game* g = Game::Instance();
        const bool dead = g && g->avatar && g->avatar->IsDead();
        if (dead && !wasDead_) ++deaths;
        wasDead_ = dead;
    }
    void Summary() {
        Say("frames " + std::to_string(frames) + " runs " + std::to_string(runs) + " bosses_met " +
            std::to_string(bossesMet) + " boss_kills " + std::to_string(bossKills) + " helicopters " +
            std::to_string(helicopters) + " deaths " + std::to_string(deaths) + " revives " +
            std::to_string(revives) + " chests " + std::to_string(chests) + " chests_left_open " +
            std::to_string(stuckChests) + " mission_claims " +
            std::to_string(missionClaims) + " mission_skips " + std::to_string(missionSkips) + " exceptions " +
            std::to_string(exceptions));
        Say("rss_after_warmup_kb " + std::to_string(warmRss) + " at_minute " + Fixed(warmMinute_) +
            " rss_end_kb " + std::to_string(RssKb()) + " at_minute " + Fixed(MinutesIn()));
    }

    // ---- menus

    std::string Scene() const { return engine_->activeSceneName(); }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    void Tap(engine::GameObject* go) {
        FingerDown(7, ScreenOfWidget(go));
        Frame();
        FingerUp(7);
        Frame();
    }
    // Steps on the real clock too: the backend answers over the network.
    bool WaitForNetwork(const std::function<bool()>& done, double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && Clock::now() < until) Frame();
        return done();
    }
    void WaitForMenu() {
        ASSERT_TRUE(FramesUntil(
            [&] { return Scene() == GameConstants::Scenes::MAIN_MENU && hud() && hud()->started(); }, 60 * 30))
            << "still in " << Scene();
        for (int i = 0; i < 120 && hud()->screenTransition && hud()->screenTransition->runningTransitions() > 0; ++i)
            Frame();
        Frames(5);
    }
    void WaitForRun() {
        ASSERT_TRUE(FramesUntil(
            [&] {
                return Scene() == GameConstants::Scenes::GAME && Game::Instance() && Game::Instance()->avatar;
            },
            60 * 10))
            << "the run never loaded";
    }

    // ---- the run

    // Where the vehicle should be: at the boss's or the helicopter's x, away from missiles and
    // standing barricades on the boss's road; in a plain run under the nearest car ahead.
    float AimX(RunKind kind) const {
        const Game& g = *Game::Instance();
        const EntityManager& em = *EntityManager::Instance();
        const float y = g.GetAvatarLocY();
        const GameDirector* d = GameDirector::Instance();
        const BaseScenario* s = d ? d->scenario.get() : nullptr;
        float want = g.avatar->transform().localPosition.x;
        if (const auto* boss = dynamic_cast<const GameScenarioBoss*>(s); boss && boss->Tank()) {
            want = boss->Tank()->GetLocX();
        } else if (const auto* daily = dynamic_cast<const GameScenarioDaily*>(s); daily && daily->chopper) {
            want = daily->chopper->transform().localPosition.x;
        } else if (kind == RunKind::Plain || !s) {
            if (const Entities::Vehicle* car = CarAhead()) want = car->transform().localPosition.x;
            return want;
        }
        // the nearest lane to the wanted x that no missile or barricade ahead blocks
        const auto blocked = [&](float x) {
            for (const Entities::Hazard* h : em.hazards)
                if (h && std::fabs(h->GetLocX() - x) < 90) return true;
            for (const Entities::Barricade* b : em.barricades)
                if (b && b->GetLocY() > y && std::fabs(b->GetLocX() - x) < 110) return true;
            return false;
        };
        if (!blocked(want)) return want;
        float best = want, bestDistance = 1e9f;
        for (int lane = 0; lane < 5; ++lane) {
            const float x = g.GetLaneLocX(lane);
            if (!blocked(x) && std::fabs(x - want) < bestDistance) {
                best = x;
                bestDistance = std::fabs(x - want);
            }
        }
        return best;
    }

    // The finger held in the firing zone and steered toward AimX, until the run is over; the
    // revive offer answered in turn by video, by gems or not at all; a run that lasts past its
    // time is quit from the pause panel.
    // (What the driver keeps over frames it keeps by handle, as the game does.)
    void Drive(RunKind kind, double maxRunSeconds) {
        const engine::Handle<InGameUIController> ui(InGameUIController::Instance());
        const engine::Handle<UI::RevivePopup> revive(engine_->FindObjectOfType<UI::RevivePopup>());
        engine::Vector2 finger = ScreenOf({0, -300});
        FingerDown(0, finger);
        const int64_t startFrame = frames;
        bool quit = false;
        while (ui && !ui->isOver && !TimeUp()) {
            if (revive && revive->IsShown()) {
                FingerUp(0);
                Frame();
                AnswerRevive(revive);
                if (!ui || ui->isOver) break;
                finger = ScreenOf({0, -300});
                FingerDown(0, finger);
            }
            const Game* g = Game::Instance();
            if (g && g->avatar && !g->avatar->IsDead() && !g->pause()) {
                const float dx = AimX(kind) - g->avatar->transform().localPosition.x;
                finger.x += std::clamp(dx * 0.25f, -6.0f, 6.0f);
                finger.x = std::clamp(finger.x, 10.0f, 630.0f);
                FingerMove(0, finger);
            }
            Frame();
            const bool scenarioOn = GameDirector::Instance() && GameDirector::Instance()->scenario;
            const bool longEnough = (frames - startFrame) / 60.0 > maxRunSeconds;
            if (!quit && longEnough && !(kind != RunKind::Plain && scenarioOn) && g && g->avatar &&
                !g->avatar->IsDead() && !(revive && revive->IsShown())) {
                quit = true;
                QuitRun(ui);
            }
            if ((frames - startFrame) / 60.0 > maxRunSeconds * 4) QuitRun(ui);  // a fight that never ends
        }
        FingerUp(0);
        Frame();
    }
    void AnswerRevive(const engine::Handle<UI::RevivePopup>& revive) {
        for (int i = 0; i < 10; ++i) Frame();  // it opens by scaling up
        if (!revive) return;
        const int how = static_cast<int>(reviveTurn_++ % 3);
        if (how == 0 && Shown(revive->AdsButton)) {
            Tap(revive->AdsButton);
            ++revives;
        } else if (how == 1 && revive && Shown(revive->GemButton)) {
            SetWallet(Wallet().CurrentGold(), 500);
            Tap(revive->GemButton);
            ++revives;
        }
        // else the offer runs out
        FramesUntil([&] { return !revive || !revive->IsShown(); }, 60 * 6);
        Frames(30);
    }
    void QuitRun(const engine::Handle<InGameUIController>& ui) {
        FingerUp(0);
        Frame();
        if (!ui || ui->isOver) return;
        ui->OnPauseButtonClicked();
        Frames(5);
        if (!ui) return;
        if (engine::GameObject* quitButton = ui->pausePanel ? ui->pausePanel->FindChild("Window/QuitButton") : nullptr)
            Tap(quitButton);
        else if (ui)
            ui->OnQuitButtonClicked();
        Frames(5);
    }

    // From a run that is over to the menu: continue, or the level-up popup's OPEN and, with a
    // level chest, the chest opened and its reward claimed.
    void LeaveResult() {
        const engine::Handle<InGameUIController> ui(InGameUIController::Instance());
        ASSERT_TRUE(ui);
        ASSERT_TRUE(FramesUntil(
            [&] { return ui && (ui->openButtonTween->transform().localScale.x >= 0.99f || Shown(ui->unlockedPopup)); },
            60 * 20))
            << "the result screen offers no way on";
        if (!Shown(ui->unlockedPopup)) {
            Tap(ui->openButtonTween->gameObject());
            ASSERT_NO_FATAL_FAILURE(WaitForMenu());
            return;
        }
        Frames(30);
        engine::Transform* openAt = ui->unlockedPopup->transform().Find("Window/OpenButton");
        ASSERT_NE(openAt, nullptr);
        Tap(openAt->gameObject());
        if (ui && AppData::Instance()->item && Shown(ui->chestRewardScript->gameObject()))
            OpenChest(ui->chestRewardScript);
        ASSERT_NO_FATAL_FAILURE(WaitForMenu());
    }
    // The chest opened and every card it deals claimed, until its panel has closed.
    void OpenChest(ChestRewardScript* panel) {
        const engine::Handle<ChestRewardScript> chest(panel);
        const auto open = [&chest] { return chest && Shown(chest->gameObject()); };
        Frames(10);
        if (!chest) return;
        if (Shown(chest->OpenButton)) Tap(chest->OpenButton);
        Frames(5);
        // a tap something covers: the toolkit's click, as a tap on the button itself
        if (chest && !chest->caseInstance() && Shown(chest->OpenButton))
            engine::UISystem::Get().Click(chest->OpenButton);
        for (int card = 0; card < 12 && open(); ++card) {
            // the case goes once its card is claimed: held by handle
            const engine::Handle<UI::CaseRewardScript> reveal(
                chest->caseInstance()
                    ? chest->caseInstance()->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript
                    : nullptr);
            if (!reveal) break;
            FramesUntil([&] { return !reveal || Shown(reveal->ContinueButton) || !open(); }, 60 * 10);
            if (!reveal || !Shown(reveal->ContinueButton)) break;
            if (card % 2 == 0)
                Tap(reveal->ContinueButton);
            else
                engine::UISystem::Get().Click(reveal->ContinueButton);  // a tap something covered
            Frames(30);
        }
        if (open()) {
            const UI::CaseRewardScript* reveal =
                chest->caseInstance()
                    ? chest->caseInstance()->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript
                    : nullptr;
            Say("a chest stays open: case " + std::to_string(chest->caseInstance() != nullptr) + ", reveal shown " +
                std::to_string(reveal && Shown(reveal->gameObject())) + ", continue " +
                std::to_string(reveal && Shown(reveal->ContinueButton)) + ", chest type " +
                std::to_string(static_cast<int>(chest->Type)) + ", reward type " +
                std::to_string(reveal ? static_cast<int>(reveal->RewardType) : -1) + ", open button " +
                std::to_string(Shown(chest->OpenButton)));
            for (const auto& line : log_->lines())
                if (line.type == engine::LogType::Error) Say("  error: " + line.text);
            ++stuckChests;
        } else {
            ++chests;
        }
        Frames(30);
    }

    // ---- between runs

    void Missions() {
        queue = GameManager::TransactionManager();
        if (!queue || !Shown(menu()->MissionsButton)) return;
        Tap(menu()->MissionsButton);
        auto* popup = menu()->MissionsContainer->GetComponent<MissionsScript>();
        if (!Shown(popup->gameObject())) return;
        Frames(20);
        ++missionVisits_;
        Missions::MissionData& mission = PlayerData::CurrentMission();
        if (missionVisits_ % 4 == 0 && popup->claimLabel && popup->claimLabel->text() != "CLAIM!" &&
            mission.IsCurrentMissionActive()) {
            // the goals this script's short runs rarely finish, counted done as the game records it
            popup->gameObject()->SetActive(false);
            mission.FromJSON(platform::JSONNode::Parse(
                "{\"i\":" + mission.currentMissionId + ",\"g\":[{\"p\":-1,\"r\":0},{\"p\":-1,\"r\":0},{\"p\":-1,\"r\":0}],\"s\":" +
                std::to_string(mission.spawnTime) + ",\"a\":" + std::to_string(mission.activationTime) + "}"));
            Tap(menu()->MissionsButton);
            Frames(20);
        }
        if (popup->claimLabel && popup->claimLabel->text() == "CLAIM!") {
            popup->OnClaimClicked();
            ++missionClaims;
            RunQueue();
            Frames(90);
        } else if (popup->skipButton && Shown(popup->skipButton->gameObject()) && missionVisits_ % 7 == 0) {
            SetWallet(std::max(Wallet().CurrentGold(), 5000), std::max(Wallet().CurrentGems(), 50));
            popup->OnSkipClicked();
            ++missionSkips;
            RunQueue();
            Frames(90);
        }  // else the mission is left to be done in the next runs
        if (Shown(popup->gameObject())) Tap(popup->CloseButton);
        Frames(30);
    }
    void FreeChest() {
        queue = GameManager::TransactionManager();
        if (!queue) return;
        hud()->OpenChestsShop();
        Frames(60);
        auto* shop = hud()->Shop ? hud()->Shop->ChestsShop->GetComponent<UI::ChestsShopScript>() : nullptr;
        UI::ChestShopItem* item = shop ? shop->ChestItem1 : nullptr;
        if (item && item->IsFree() && !item->Timer->gameObject()->activeSelf()) {
            engine::UISystem::Get().Click(item->BuyButton);
            RunQueue();
            Frames(10);
            if (hud()->rewardScript && Shown(hud()->rewardScript->gameObject())) OpenChest(hud()->rewardScript);
        }
        Tap(hud()->BackButton);
        Frames(60);
    }

    // Ends any menu tutorial as the player would: the tap anywhere its trigger waits for, or
    // the highlighted button (its next step); then back to the bare menu, answering what asks.
    static bool TutorialShown() {
        for (const Tutorials::TutorialBase* t : engine::Engine::Get().FindObjectsOfType<Tutorials::TutorialBase>())
            if (t->HoldsRunningFlag()) return true;
        return false;
    }
    void ClearMenu() {
        for (int i = 0; i < 40 && TutorialShown(); ++i) {
            Tutorials::TriggerNextStepEvent* armed = nullptr;
            for (auto* t : engine_->FindObjectsOfType<Tutorials::TriggerNextStepEvent>())
                if (t->triggerNext) armed = t;
            if (armed) {
                armed->OnClick();
            } else if (auto& next = ZVActionManager::Onboarding::GotoNextStep) {
                next.Invoke();
            } else {
                break;
            }
            Frames(40);
        }
        for (int i = 0; i < 5 && AnswerDialog(true); ++i) Frames(10);
        for (int i = 0; i < 3 && hud()->rewardScript && Shown(hud()->rewardScript->gameObject()); ++i)
            OpenChest(hud()->rewardScript);  // a reward waiting to be claimed
        for (int i = 0; i < 6 && hud() && hud()->CurrentViewState() != ViewState::MainMenu; ++i) {
            // the back key: the top popup closes, or the view goes back
            engine::Input::InjectKeyDown(engine::KeyCode::Escape);
            Frame();
            engine::Input::InjectKeyUp(engine::KeyCode::Escape);
            Frames(40);
        }
        Frames(10);
    }
    // Play from the menu until the run has loaded; false (with what the menu showed) when it never does.
    bool Play() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            ClearMenu();
            Tap(menu()->PlayButton);
            if (FramesUntil([&] { return Scene() == GameConstants::Scenes::GAME && Game::Instance() &&
                                         Game::Instance()->avatar; },
                            60 * 5))
                return true;
        }
        const auto dialog = Dialog();
        Say("Play started no run: scene " + Scene() + ", view " +
            std::to_string(hud() ? static_cast<int>(hud()->CurrentViewState()) : -1) + ", tutorial " +
            std::to_string(TutorialShown()) + ", dialog " + (dialog ? dialog->title + ": " + dialog->message : "none") +
            ", keys " + std::to_string(Wallet().CurrentKeys()));
        return false;
    }

    // ---- the session

    void FirstLaunch() {
        ASSERT_NO_FATAL_FAILURE(Boot(std::nullopt));
        ASSERT_TRUE(WaitForNetwork([&] { return Scene() == GameConstants::Scenes::MAIN_MENU; }, 30))
            << "the splash never left";
        ASSERT_NO_FATAL_FAILURE(WaitForMenu());
        // the walk-through: Play, hold to shoot, a swipe past both sides, then into the traffic
        Tap(menu()->PlayButton);
        ASSERT_NO_FATAL_FAILURE(WaitForRun());
        Frame();
        OnboardingManager& onboarding = *OnboardingManager::Instance();
        FingerDown(0, ScreenOf({0, -300}));
        FramesUntil([&] { return onboarding.CurrentStepRunning() == OnboardStep::SwipeMove; }, 120);
        for (float x = 0; x <= 120 && onboarding.IsStepRunning(); x += 5) {
            FingerMove(0, ScreenOf({x, -300}));
            Frame();
        }
        for (float x = 120; x >= -120 && onboarding.IsStepRunning(); x -= 5) {
            FingerMove(0, ScreenOf({x, -300}));
            Frame();
        }
        FingerUp(0);
        Frame();
        ++runs;
        Drive(RunKind::Plain, 60);
        ASSERT_NO_FATAL_FAILURE(LeaveResult());
    }

    void OneRun(int k) {
        // drones: every kind on both mounts over four runs
        PlayerData::SetCurrentLeftDroneId(kLeft[k % 4]);
        PlayerData::SetCurrentRightDroneId(kRight[(k + 1 + k / 4) % 4]);
        const RunKind kind = k % 3 == 0 ? RunKind::Boss : k % 3 == 1 ? RunKind::Daily : RunKind::Plain;
        GameDirector::startScenario = kind == RunKind::Boss    ? GameDirector::BOSS_SCENARIO
                                      : kind == RunKind::Daily ? "TEMPLATE_SCENARIO_DAILY"
                                                               : "";
        // a key back for every run: a quarter of an hour passes in the menu
        platform::Clock::Advance(20 * 60);
        Frames(30);
        ASSERT_GT(Wallet().CurrentKeys(), 0) << "no key to play with";
        const int64_t before = frames;
        ASSERT_TRUE(Play());
        Frames(2);
        // tap to start
        Tap(engine_->Find("TapToStart"));
        FramesUntil([&] { return Game::Instance()->started; }, 60);
        ++runs;
        Drive(kind, kind == RunKind::Plain ? 45 : 20);
        GameDirector::startScenario.clear();
        if (TimeUp() && !InGameUIController::Instance()->isOver) return;  // the time ran out mid-run
        static const char* const kKinds[] = {"boss", "daily", "plain"};
        Say("run " + std::to_string(runs) + " " + kKinds[static_cast<int>(kind)] + " with " +
            PlayerData::CurrentLeftDroneId() + "+" + PlayerData::CurrentRightDroneId() + ", " +
            std::to_string(frames - before) + " frames, score " + std::to_string(AppData::Instance()->lastGameScore) +
            ", level " + std::to_string(PlayerData::CurrentPlayerLevel()) + ", bosses " +
            std::to_string(bossesMet) + ", helicopters " + std::to_string(helicopters) + ", deaths " +
            std::to_string(deaths) + ", revives " + std::to_string(revives));
        ASSERT_NO_FATAL_FAILURE(LeaveResult());
        if (k % 3 == 2) {
            ASSERT_NO_FATAL_FAILURE(Missions());
        }
        if (k % 5 == 4) {
            platform::Clock::Advance(4 * 3600 + 60);  // the free chest is back
            ASSERT_NO_FATAL_FAILURE(FreeChest());
        }
    }

    FakeBackend backend;
    std::shared_ptr<RecordingRewardedVideoService> ads;
    int64_t frames = 0, runs = 0, bossesMet = 0, bossKills = 0, helicopters = 0, deaths = 0, revives = 0,
            chests = 0, stuckChests = 0, missionClaims = 0, missionSkips = 0, exceptions = 0;
    long warmRss = 0;
    Clock::time_point begin_ = Clock::now();
    Clock::time_point end_ = begin_;
    int nextMinute_ = 1;
    double warmAt_ = 0, warmMinute_ = 0;  // minutes in
    const void* lastBoss_ = nullptr;
    const void* lastDaily_ = nullptr;
    bool wasDead_ = false;
    int64_t reviveTurn_ = 0;
    int64_t missionVisits_ = 0;
};

TEST_F(Soak, PlaysTheWholeGameForTheGivenMinutes) {
    const double minutes = Minutes();
    begin_ = Clock::now();
    end_ = begin_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minutes * 60));
    warmAt_ = minutes / 3;
    Say("playing for " + std::to_string(minutes) + " minutes");
    ASSERT_NO_FATAL_FAILURE(FirstLaunch());
    for (int k = 0; !TimeUp(); ++k) ASSERT_NO_FATAL_FAILURE(OneRun(k)) << "run " << k;
    if (warmRss == 0) {  // a soak that ended before its warm-up
        warmRss = RssKb();
        warmMinute_ = MinutesIn();
    }
    Summary();
    // for a heap profiler: what is still held now shows as not freed
    if (std::getenv("ZV_SOAK_HARD_EXIT")) std::_Exit(0);
}

}  // namespace
}  // namespace zvtest
