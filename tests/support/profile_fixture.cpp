/*
 * Builds a player profile with as much of the game around it as a test asks for. SetUp clears the
 * static state and installs a fake web transport, after which the Add methods create managers as
 * components on engine objects and step frames so that they start. Transactions go through queue,
 * which one of the queue or game manager methods must have set first. The remaining helpers read
 * back the wallet, the save, the upload records and the alert dialog, or restart the game in the
 * middle of a test.
 */
#include "support/profile_fixture.h"

#include "support/tracked_analytic_utils.h"
#include "analytics/analytics_events.h"
#include "backend/sync_types.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "framework/local_store_key.h"
#include "framework/message_broker.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/drone_manager.h"
#include "meta/gacha_manager.h"
#include "meta/ghost_manager.h"
#include "meta/guest_manager.h"
#include "meta/keys_manager.h"
#include "meta/league_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "platform/files.h"
#include "platform/save_worker.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/bounty_data.h"
#include "profile/player_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/menu/main_menu_scene.h"

namespace zvtest {

void ProfileFixture::SetUp() {
    ConfigFixture::SetUp();
    ResetProfileStatics();
    // Requests without a scripted route succeed with this reply, so a test scripts only the ones
    // it cares about.
    web->SetDefault(platform::WebResponse::Reply(200, "ok"));
    platform::WebRequest::SetTransport(web);
}

void ProfileFixture::TearDown() {
    engine_.reset();  // the managers go while the statics they use still exist
    platform::WebRequest::SetTransport(nullptr);
    ResetProfileStatics();
    ConfigFixture::TearDown();
}

// Runs before and after each test and inside Restart. A manager that keeps static state belongs in
// this list, or one test's profile would leak into the next.
void ProfileFixture::ResetProfileStatics() {
    GameInit::ResetForTests();
    GameManager::ResetForTests();
    MessageBroker::ResetForTests();
    LocalStorage::ResetForTests();
    AnalyticsEvents::ResetForTests();
    TrackedAnalyticUtils::Install();
    SyncProfile::ResetForTests();
    platform::Services::ResetForTests();
    PlayerData::ResetForTests();
    KestrelSyncManager::ResetForTests();
    KestrelRankingManager::ResetForTests();
    BountyManager::ResetForTests();
    DataSchema::BountyData::ResetForTests();
    ZVActionManager::ResetForTests();
    DataManager::ResetForTests();
    Utils::ResetForTests();
    LeagueManager::ResetForTests();
    GhostManager::ResetForTests();
    GuestManager::ResetForTests();
    KeysManager::ResetForTests();
}

DataManager* ProfileFixture::LoadProfile() {
    engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    return CreateDataManager();
}

// The ASSERT_ macros leave only this function, so a test that must not go on after a failed load
// wraps the call in ASSERT_NO_FATAL_FAILURE.
void ProfileFixture::LoadShippedProfile() {
    UseShippedResources();
    ASSERT_EQ(LoadProfile()->lastCompletedStep(), 41);
    ASSERT_TRUE(PlayerData::initialised());
}

KestrelSyncManager* ProfileFixture::AddUploadQueue() {
    return uploads = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
}

HUDManager* ProfileFixture::AddHud() {
    hud = MainMenuScene::BuildMenu();
    StepSeconds(0.55);  // the menu opens behind its transition; a test starts on the main menu
    return hud;
}

void ProfileFixture::AddTransactionQueue() {
    AddUploadQueue();
    // The engine's object owns the manager; queue only points to it and is valid while that object
    // lives.
    queue = engine::GameObject::Create("queue")->AddComponent<Managers::TransactionManager>();
}

void ProfileFixture::AddGameManager() {
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    StepFrames(2);
    queue = GameManager::TransactionManager();
    ASSERT_NE(queue, nullptr);
    // Startup writes are drained here, so a test begins with an empty queue and its first
    // transaction is the first to run.
    RunQueue();
    ASSERT_TRUE(queue->ToProcess.empty());
    ASSERT_FALSE(queue->IsExecuting);
    // guards the two frames above: had the writes not been queued yet, they would run inside a test
    ASSERT_GT(PlayerData::GetSavedIntValue(Vireo::MiscellaneousSchema::LaunchCount), 0);
}

// Unlike AddGameManager, this neither drains the queue nor checks that it is empty; it requires
// only that the queue exists.
void ProfileFixture::AddIdleGameManager() {
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
    StepFrames(1);
    queue = GameManager::TransactionManager();
    ASSERT_NE(queue, nullptr);
}

void ProfileFixture::AddMenuManagers() {
    // The upload queue and the menu are in place before AddGameManager drains the startup
    // transactions.
    AddUploadQueue();
    AddHud();
    AddGameManager();
}

void ProfileFixture::RunQueue() {
    // Gives up after 60 frames without reporting it, so a caller that needs an empty queue checks
    // for that itself, as AddGameManager does.
    for (int i = 0; i < 60 && (!queue->ToProcess.empty() || queue->IsExecuting); ++i) StepFrames(1);
}

int ProfileFixture::Run(const std::shared_ptr<Transactions::AbstractTransaction>& t) {
    // Becomes 1 or 0 when the callback runs; -1 is neither, so a transaction that has not finished
    // is not mistaken for a failed one.
    int outcome = -1;
    Transactions::AbstractTransaction::FinishedCallback own = t->finishedCallback;
    t->finishedCallback = [&outcome, own](bool ok) {
        outcome = ok ? 1 : 0;
        // The callback the transaction came with is kept and still gets the result, after the
        // outcome is noted.
        if (own) own(ok);
    };
    queue->QueueTransaction(t);
    StepFrames(1);
    return outcome;
}

LocalStorage& ProfileFixture::Store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }

DataSchema::PlayerResourceHandler& ProfileFixture::Wallet() { return PlayerData::ResourceHandler(); }

void ProfileFixture::SetWallet(int32_t gold, int32_t gems) {
    Wallet().SetFreeAmount(ResourceType::gold, gold);
    Wallet().SetFreeAmount(ResourceType::gem, gems);
}

// Removes the stored copy only; the profile in memory stays, and a later save writes the key
// again.
void ProfileFixture::ForgetSave() { Store().DeleteKey(LocalStoreKey::PlayerData); }

bool ProfileFixture::Saved() { return Store().HasKey(LocalStoreKey::PlayerData); }

platform::JsonDict ProfileFixture::SavedProfile() {
    // Needs a stored profile, as the string is dereferenced without a test; check Saved() first.
    return platform::ParseJson(*Store().GetString(LocalStoreKey::PlayerData));
}

platform::JsonValue ProfileFixture::Uploads(const std::string& code) {
    // the queue as it stands (records whose grant is still held included); with no queue open,
    // what its journal on disk holds
    std::string text;
    if (KestrelSyncManager* queue = KestrelSyncManager::Instance()) {
        text = queue->ToJSONString();
    } else {
        // Lets the background writes finish, so that the journal read next is complete.
        platform::SaveWorker::Shared().Wait();
        const std::optional<std::string> journal = platform::Files::ReadAllText(KestrelSyncManager::JournalPath());
        if (!journal) return platform::JsonValue::array();
        // The journal is replayed into records and turned into the same document form as the live
        // queue, so the lookup below serves both cases.
        text = platform::SerializeJSON(
            KestrelSyncManager::DocumentOf(RecordJournal::ReplayText(*journal, "the test's journal").records));
    }
    const platform::JsonDict doc = platform::ParseJson(text);
    // A code with no records gives an empty array, so callers can loop or count without a special
    // case.
    return doc.contains(code) ? doc[code] : platform::JsonValue::array();
}

std::vector<ProfileFixture::Record> ProfileFixture::ItemRecords() {
    std::vector<Record> out;
    // An entry whose data is {"c": 3, "a": 50} becomes the pair (3, 50).
    for (const auto& e : Uploads("01")) out.emplace_back(e["data"]["c"].get<int32_t>(), e["data"]["a"].get<int32_t>());
    return out;
}

std::vector<std::string> ProfileFixture::QueuedItemRecords() const {
    std::vector<std::string> out;
    for (const ItemSyncData& r : RecordsOf<KestrelSyncItemTask, ItemSyncData>())
        out.push_back(std::to_string(r.Cause) + " " + std::to_string(r.Amount));
    return out;
}

LeagueManager* ProfileFixture::AddLeagueManager() {
    auto* leagues = engine::GameObject::Create("__LeagueManager__")->AddComponent<LeagueManager>();
    StepFrames(1);
    return leagues;
}

Managers::GachaManager* ProfileFixture::AddGachaManager() {
    auto* gacha = engine::GameObject::Create("__GachaManager__")->AddComponent<Managers::GachaManager>();
    StepFrames(1);
    return gacha;
}

void ProfileFixture::AddRivalManagers() {
    engine::GameObject::Create("__LeagueManager__")->AddComponent<LeagueManager>();
    engine::GameObject::Create("__KestrelRankingManager__")->AddComponent<KestrelRankingManager>();
    engine::GameObject::Create("__BountyManager__")->AddComponent<BountyManager>();
    engine::GameObject::Create("__GhostManager__")->AddComponent<GhostManager>();
    engine::GameObject::Create("__GuestManager__")->AddComponent<GuestManager>();
    // One step after all five exist, so none of them gets a frame while another is still missing.
    StepFrames(1);
}

void ProfileFixture::Restart() {
    // The old engine goes first, so its objects are destroyed while the statics are still set.
    // Managers added earlier go with it; add them again before using hud, queue or uploads.
    engine_.reset();
    ResetProfileStatics();
    engine_ = std::make_unique<engine::Engine>();
    ::Boot::RegisterContent();
}

void ProfileFixture::SetLevel(const int32_t level) {
    // Exports the whole profile, changes one field and loads it back, so the level arrives as it
    // would from a save and the other exported fields go back in unchanged.
    platform::JSONNode profile = PlayerData::ToJSON();
    profile.Set(Vireo::NewPlayerSchema::Level, level);
    ASSERT_TRUE(PlayerData::FromJSON(profile));
}

void ProfileFixture::SetHighScore(const int64_t score) {
    PlayerData::UpdateSavedValue(Vireo::MiscellaneousSchema::HighScore, platform::JSONNode(score));
}

namespace {
std::string ButtonText(engine::GameObject* button) {
    // A hidden button gives an empty text, which lets a test tell a dialog with one button from
    // one with two.
    if (!button || !button->activeSelf()) return "";
    auto* b = button->GetComponent<engine::Button>();
    return b && b->label() ? b->label()->text() : "";
}
}  // namespace

std::optional<ProfileFixture::ShownDialog> ProfileFixture::Dialog() const {
    HUDManager* menu = HUDManager::Instance();
    AlertPopupScript* popup = menu ? menu->AlertPopup : nullptr;
    // No dialog gives nullopt, which differs from a dialog whose texts are empty.
    if (!popup || !popup->isShowing()) return std::nullopt;
    return ShownDialog{popup->Title ? popup->Title->text() : "", popup->Message ? popup->Message->text() : "",
                       ButtonText(popup->OkButton), ButtonText(popup->CancelButton)};
}

bool ProfileFixture::AnswerDialog(bool ok) {
    HUDManager* menu = HUDManager::Instance();
    AlertPopupScript* popup = menu ? menu->AlertPopup : nullptr;
    // Also ensures that popup is not null before its buttons are read.
    if (!Dialog()) return false;
    engine::GameObject* button = ok ? popup->OkButton : popup->CancelButton;
    if (!button || !button->activeInHierarchy()) return false;
    engine::UISystem::Get().Click(button);
    // Waits while the popup is closing: still active but no longer showing. It stops early if the
    // popup shows again, as when the answer opens another dialog. The result true means that the
    // button was clicked.
    for (int i = 0; i < 120 && popup->gameObject()->activeSelf() && !popup->isShowing(); ++i) StepFrames(1);
    return true;
}

}  // namespace zvtest
