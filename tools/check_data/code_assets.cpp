// Pictures, sprites and clips named by the code rather than the texts. Keep this table in step
// with the literals where the scenes and effects build them.
#include "asset_check.h"

namespace AssetCheck {

const std::vector<CodeAsset>& CodeAssets() {
    static const std::vector<CodeAsset> kList = [] {
        std::vector<CodeAsset> v;
        // explosion and missile frames: prefix plus a two-digit number (the run's effect builders)
        static const char* kExplosion[] = {"Explosion_00", "Explosion_01", "Explosion_02", "Explosion_03",
                                           "Explosion_04", "Explosion_05", "Explosion_06", "Explosion_07",
                                           "Explosion_08", "Explosion_09", "Explosion_10", "Explosion_11",
                                           "Explosion_12", "Explosion_13", "Explosion_14", "Explosion_15"};
        for (const char* n : kExplosion) v.push_back({Kind::Sprite, n, "FX"});
        for (const char* n : {"Missile_00", "Missile_01", "Missile_02", "Missile_03", "softSquare"})
            v.push_back({Kind::Sprite, n, "FX"});
        v.push_back({Kind::Sprite, "1", "Avatars"});  // the rival portrait's fallback picture
        // the chest reveal: closed chests, reward icons, part icons per vehicle, cards and its sounds
        for (const char* n : {"01_Free Case", "02_Heroic Case", "03_Epic Case", "04_Legendary Case", "05_Drone Case",
                              "Coins_01", "Gems_01", "Drone_Gun", "Drone_Repair", "Icon_Shield", "Icon_Video",
                              "Card_BG", "Card_Glow", "Button_Claim2x"})
            v.push_back({Kind::Sprite, n, "UI"});
        for (const char* n : {"MainWeapon_V1", "MainWeapon_V2", "MainWeapon_V3", "MainWeapon_V4", "MainWeapon_V5",
                              "SideWeapon_V1", "SideWeapon_V2", "SideWeapon_V3", "SideWeapon_V4", "SideWeapon_V5",
                              "Turret_V1", "Turret_V2", "Turret_V3", "Turret_V4", "Turret_V5"})
            v.push_back({Kind::Sprite, n, "UI"});
        for (const char* n : {"resources/Audio/SFX/SwipeIn", "resources/Audio/SFX/SwipeOut", "resources/Audio/SFX/CarSlideIn",
                              "resources/Audio/SFX/CarSlideOut", "resources/Audio/SFX/CardCollected"})
            v.push_back({Kind::Clip, n, ""});
        // the shop's gem and key sections: the packs' first icons, the buy button and the bonus badge
        for (const char* n : {"store_gems_1", "Button_Buy", "Badge_Extra"}) v.push_back({Kind::Sprite, n, "UI"});
        for (const char* n :
             {"softSquare", "Background_MainMenu", "Background_Shop", "Background_UpgradesMenu", "Background_DronesMenu",
              "Background_PickupsShop", "Background_DailyRewards", "Background_Achievement", "Background_Leaderboards",
              "Background_ChestsShop", "Background_CoinsShop", "Background_GemsShop", "Background_KeysShop",
              "Button_Play", "Button_Shop", "Button_Back", "Button_Coins", "Button_Gems", "Button_Keys", "Icon_Coin",
              "Icon_Gem", "Icon_Key", "TopBar", "PopupWindow", "LoadingSpinner", "TransitionCover", "RunStartCover",
              "Button_Upgrades", "Button_Drones", "Button_PickupsShop", "Button_DailyGift", "Button_Achievements",
              "Button_Leaderboards", "Button_Missions", "Button_DailyChallenge", "Button_Settings", "01_Trophy_Gold",
              "03_Trophy_Silver", "04_Trophy_Diamond", "04_Trophy_Platinum", "05_Trophy_Bronze"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the in-run HUD and the result screen
        for (const char* n : {"HUD_ScorePlate", "HUD_GoldPlate", "HUD_TargetPlate", "HUD_HealthBack", "HUD_HealthFill",
                              "HUD_HealthTrail", "HUD_DamageFlash", "HUD_ResultWindow", "HUD_Ribbon", "HUD_LevelBarBack",
                              "HUD_LevelBarFill", "HUD_LevelBadge", "Button_Continue", "Button_Open"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the daily rewards view and the pre-run boosters panel
        for (const char* n : {"Square", "Square_Glow", "Coins_02", "Gems_02", "Coins_02_Claimed", "Gems_02_Claimed",
                              "01_Free Case_Claimed", "02_Heroic Case_Claimed", "03_Epic Case_Claimed",
                              "04_Legendary Case_Claimed", "GodRays", "consumable_headstart"})
            v.push_back({Kind::Sprite, n, "UI"});
        v.push_back({Kind::Sprite, "Badge_Notif", "UI"});  // the menu buttons' badges
        // the settings and avatar popups
        for (const char* n : {"Button_Sound", "Button_Music", "Button_Support", "Button_Ok", "Slider_Back", "Slider_Fill",
                              "Slider_Thumb", "Icon_Tick", "Button_Close"})
            v.push_back({Kind::Sprite, n, "UI"});
        for (const char* n :
             {"Textures/Enemies/reticle", "UI/Boss/Boss_Danger_Glow", "UI/RespawnRing", "UI/TapToStart", "UI/AlertPopup",
              "UI/AlertButton", "resources/square.png", "resources/UI/Boss/Boss_Warning_Strip.png",
              "resources/UI/Boss/Boss_Danger_Sign.png", "resources/UI/Boss/Boss_Skull_Crossbones.png",
              "resources/Notification/toast_Coins.png", "resources/Notification/toast_Daily.png",
              "resources/Notification/toast_Gems.png", "resources/Vehicle/Tank_Boss/Boss_Tank_Turret_Shadow.png"})
            v.push_back({Kind::Image, n, ""});
        // the boss tank's parts by colour word
        static const char* kBoss[] = {
            "resources/Vehicle/Tank_Boss/Boss_Tank_Green.png", "resources/Vehicle/Tank_Boss/Boss_Tank_Green_Turret.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Green_Turret_Tip.png",
            "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Green.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Blue.png", "resources/Vehicle/Tank_Boss/Boss_Tank_Blue_Turret.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Blue_Turret_Tip.png",
            "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Blue.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Brown.png", "resources/Vehicle/Tank_Boss/Boss_Tank_Brown_Turret.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Brown_Turret_Tip.png",
            "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Brown.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Yellow.png", "resources/Vehicle/Tank_Boss/Boss_Tank_Yellow_Turret.png",
            "resources/Vehicle/Tank_Boss/Boss_Tank_Yellow_Turret_Tip.png",
            "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Yellow.png"};
        for (const char* n : kBoss) v.push_back({Kind::Image, n, ""});
        // the drones garage and the evolution screen
        for (const char* n : {"Button_ArrowUp", "Button_ArrowDown", "Button_DroneChest", "Drone_Slot", "GodRays",
                              "vehicle_v1", "drone_d1"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the shop's chest and coin sections
        for (const char* n : {"ShopItem_Frame", "Button_Buy", "Dot"}) v.push_back({Kind::Sprite, n, "UI"});
        v.push_back({Kind::Image, "resources/Notification/toast_Goal.png", ""});  // a mission goal's banner
        // the missions popup
        for (const char* n : {"Icon_Gems", "Icon_Check", "MissionRow", "Button_Claim", "Button_Skip", "Button_Close"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the upgrade cards
        for (const char* n : {"Star_Filled", "Star_Empty", "Card_Frame", "Card_Header", "Card_ProgressBack",
                              "Card_ProgressFill", "Card_Shine", "Card_Ready", "Button_Upgrade", "Button_Info",
                              "Icon_Bullet", "Icon_Coin", "Icon_Gems", "Icon_Shield"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the garage and the pickups view
        for (const char* n : {"CarSelection_V1", "CarSelection_V2", "CarSelection_V3", "CarSelection_V4",
                              "CarSelection_V5", "Button_ArrowLeft", "Button_ArrowRight", "LockPanel", "Button_BuyCar"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the leaderboards and the league results
        for (const char* n : {"LeaderboardRow", "LeaderboardTab", "Circle", "Line", "Button_Info", "Icon_Gems_Claimed",
                              "Coins_03", "Gems_03", "Icon_Coin", "Icon_Gems", "Icon_Check", "Button_Close",
                              "Background_Leaderboards"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the daily-challenge popup and the level-up popup
        for (const char* n : {"Icon_Gems", "Icon_Star", "Icon_Tick", "daily_day1", "daily_day2", "daily_day3",
                              "daily_day4", "daily_day5", "daily_day6", "daily_day7"})
            v.push_back({Kind::Sprite, n, "UI"});
        // the onboarding overlay and the tutorials; the greyed menu buttons of the lock displays
        for (const char* n : {"Tutorial_MessageBox", "Tutorial_Character", "Onboarding_Arrow", "Button_Play_Disabled",
                              "Button_Shop_Disabled", "Button_Upgrades_Disabled", "Button_Drones_Disabled",
                              "Button_PickupsShop_Disabled", "Button_DailyGift_Disabled",
                              "Button_Achievements_Disabled", "Button_Leaderboards_Disabled",
                              "Button_Missions_Disabled", "Button_DailyChallenge_Disabled",
                              "Button_Settings_Disabled"})
            v.push_back({Kind::Sprite, n, "UI"});
        v.push_back({Kind::Clip, "resources/Audio/Music/Menu_01", ""});  // the menu's music
        v.push_back({Kind::Clip, "resources/Audio/Music/Race_01", ""});  // the run's music
        return v;
    }();
    return kList;
}

}  // namespace AssetCheck
