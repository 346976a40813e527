#include "framework/boot_content.h"

#include "analytics/apps_flyer_manager.h"
#include "analytics/flurry_manager.h"
#include "analytics/iron_source_ad_provider.h"
#include "analytics/purchase_manager.h"
#include "backend/backend_test_screen.h"
#include "backend/kestrel_api.h"
#include "backend/kestrel_sync_manager.h"
#include "backend/login_manager.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/atlas.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "framework/qp_pool_manager.h"
#include "meta/achievement_manager.h"
#include "meta/bounty_manager.h"
#include "meta/drone_manager.h"
#include "meta/gacha_manager.h"
#include "meta/ghost_manager.h"
#include "meta/guest_manager.h"
#include "meta/keys_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "meta/notification_manager.h"
#include "meta/onboarding_manager.h"
#include "race/game_scene.h"
#include "screens/shell/back_key_manager.h"
#include "screens/menu/main_menu_scene.h"
#include "screens/menu/splash_scene.h"
#include "screens/shell/scene_clips.h"

namespace Boot {

const std::vector<std::string>& ManagerTemplatePaths() {
    static const std::vector<std::string> paths = {
        "Managers/DroneManager",
        "Managers/DataManager",
        "Managers/GameManager",
        "Managers/LoginManager",
        "Managers/KestrelAPI",
        "Managers/KestrelSyncManager",
        "Managers/OnboardingManager",
        "Managers/KeysManager",  // its start saves the due time: comes after the transaction queue
        "Managers/GachaManager",  // caches the drawing tables the configuration load made
        "Managers/LeagueManager",
        "Managers/KestrelRankingManager",
        "Managers/BountyManager",
        "Managers/GhostManager",
        "Managers/GuestManager",
        "Managers/AchievementManager",
        "Managers/PurchaseManager",
        "Managers/QPPoolManager",
        "Managers/NotificationManager",  // reads the profile when the application leaves
        "Managers/IronSourceAdProvider",  // needs only the device: its video service starts once
        "Managers/AndroidBackKeyManager",  // reads the onboarding manager at each key press
    };
    return paths;
}

namespace {
template <class T>
void RegisterManager(const std::string& path) {
    engine::Templates::Register(path, [](engine::GameObject& root) { root.AddComponent<T>(); });
}

void BuildSplashScene() {
    // The attribution and session services start with the splash; a reload replaces them.
    engine::GameObject::Create("AppsFlyerManager")->AddComponent<Managers::AppsFlyerManager>();
    engine::GameObject::Create("FlurryManager")->AddComponent<Managers::FlurryManager>();
    auto* boot = engine::GameObject::Create("GameInit");
    auto* init = boot->AddComponent<GameInit>();
    for (const auto& path : ManagerTemplatePaths()) init->InitPrefabs.push_back(engine::Templates::Find(path));
    SplashScene::BuildContent();  // the bar and the gate that opens the main menu
}

}  // namespace

void RegisterContent() {
    RegisterManager<DroneManager>("Managers/DroneManager");
    RegisterManager<DataManager>("Managers/DataManager");
    RegisterManager<GameManager>("Managers/GameManager");
    RegisterManager<LoginManager>("Managers/LoginManager");
    RegisterManager<KestrelAPI>("Managers/KestrelAPI");
    RegisterManager<KestrelSyncManager>("Managers/KestrelSyncManager");
    RegisterManager<OnboardingManager>("Managers/OnboardingManager");
    RegisterManager<LeagueManager>("Managers/LeagueManager");
    RegisterManager<KestrelRankingManager>("Managers/KestrelRankingManager");
    RegisterManager<BountyManager>("Managers/BountyManager");
    RegisterManager<KeysManager>("Managers/KeysManager");
    RegisterManager<Managers::GachaManager>("Managers/GachaManager");
    RegisterManager<GhostManager>("Managers/GhostManager");
    RegisterManager<GuestManager>("Managers/GuestManager");
    RegisterManager<Achievement::AchievementManager>("Managers/AchievementManager");
    RegisterManager<InAppPurchase::PurchaseManager>("Managers/PurchaseManager");
    RegisterManager<QPPoolManager>("Managers/QPPoolManager");
    RegisterManager<Managers::NotificationManager>("Managers/NotificationManager");
    RegisterManager<Managers::IronSourceAdProvider>("Managers/IronSourceAdProvider");
    RegisterManager<AndroidBackKeyManager>("Managers/AndroidBackKeyManager");
    engine::SceneRegistry::Register("SplashScene", BuildSplashScene);
    MainMenuScene::Register();  // the menu, under the boot guard
    GameScene::Register();  // the run, with its road entities' templates
    engine::Atlas::LoadAll();  // sprites find their atlas when their scene is built
    SceneClips::Install();     // and their sounds are decoded ahead of them
    KestrelAPITester::RegisterContent();  // developer scene only
}

}  // namespace Boot
