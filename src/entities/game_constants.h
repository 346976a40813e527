// Constant tables shared by the whole game: object tags, powerup types, pickup indexes, boss
// colours, player car ids, drone kinds and scene names.
#pragma once

#include <cstdint>

class GameConstants {
  public:
    static constexpr const char* GameName = "Zelvana";

    // Tags of the road objects' nodes, compared on trigger contacts.
    class Tags {
      public:
        static constexpr const char* None = "None";
        static constexpr const char* EnemyVehicle = "EnemyVehicle";
        static constexpr const char* Player = "Player";
        static constexpr const char* Barricade = "Barricade";
        static constexpr const char* Hazard = "Hazard";
        static constexpr const char* EnemyProjectile = "EnemyProjectile";
        static constexpr const char* Pickup = "Pickup";
    };

    // Physics layers of the road objects' nodes; the game scene sets which of them meet, so that
    // a shot meets only what it may hit (5 is the interface's layer).
    class Layers {
      public:
        static constexpr int Player = 8;       // the player's vehicle
        static constexpr int Enemy = 9;        // enemy cars
        static constexpr int PlayerShot = 10;  // the player's shots and rockets, and every shot as spawned
        static constexpr int EnemyShot = 11;   // shots tagged "EnemyProjectile"
        static constexpr int Pickup = 12;
        static constexpr int Obstacle = 13;  // missiles and barricade pieces
    };

    // Types of pickups and consumables, and the keys of the player's running powerups.
    class PowerUps {
      public:
        static constexpr const char* MagnetPowerup = "powerup_magnet";
        static constexpr const char* DoublePowerup = "powerup_double";
        static constexpr const char* ScorePowerup = "powerup_scoreK";
        static constexpr const char* DashPowerup = "powerup_speed_burst";
        static constexpr const char* DoubleScorePowerup = "powerup_double_score";
        static constexpr const char* WrenchPowerup = "wrench";
        static constexpr const char* CoinPowerup = "currency";
        static constexpr const char* PowerTime = "powerup_powertime";
        static constexpr const char* Daily = "daily";
    };

    class PickupIndex {
      public:
        static constexpr int32_t PICKUP_BOOST_INDEX = 1;
        static constexpr int32_t PICKUP_MAGNET_INDEX = 2;
        static constexpr int32_t PICKUP_DOUBLE_SHOT_INDEX = 3;
        static constexpr int32_t PICKUP_SCORE_K_INDEX = 4;
        static constexpr int32_t PICKUP_WRENCH_INDEX = 5;
        static constexpr int32_t PICKUP_COIN_INDEX = 6;
        static constexpr int32_t PICKUP_COIN_10_INDEX = 7;
        static constexpr int32_t PICKUP_DAILY_INDEX = 8;
        static constexpr int32_t PICKUP_REVIVE_INDEX = 9;
        static constexpr int32_t PICKUP_MYSTERY_INDEX = 10;
        static constexpr int32_t PICKUP_BOUNTY_INDEX = 11;
    };

    class BossColor {
      public:
        static constexpr int32_t BOSS_COLOR_GREEN = 0;
        static constexpr int32_t BOSS_COLOR_BLUE = 1;
        static constexpr int32_t BOSS_COLOR_VIOLET = 2;
        static constexpr int32_t BOSS_COLOR_YELLOW = 3;
        static constexpr int32_t BOSS_COLOR_RED = 4;
        static constexpr int32_t BOSS_COLOR_ORANGE = 5;
        static constexpr int32_t BOSS_COLOR_BROWN = 6;
        static constexpr int32_t BOSS_COLOR_SILVER = 7;
        static constexpr int32_t BOSS_COLOR_BLACK = 8;
    };

    class PlayerCarID {
      public:
        static constexpr const char* SPORT_CAR = "V1";
        static constexpr const char* MAGNET_CAR = "V2";
        static constexpr const char* MISSILE_CAR = "V3";
        static constexpr const char* LASER_CAR = "V4";
        static constexpr const char* NOVA_CAR = "V5";
    };

    // The "factory" strings of the drone configuration.
    class DroneFactory {
      public:
        static constexpr const char* GUN_DRONE = "gun";
        static constexpr const char* LASER_DRONE = "laser";
        static constexpr const char* BOOST_DRONE = "boost";
        static constexpr const char* MISSILE_DRONE = "missile";
    };

    class Scenes {
      public:
        static constexpr const char* SPLASH = "SplashScene";
        static constexpr const char* MAIN_MENU = "MainMenuScene";
        static constexpr const char* GAME = "GameScene";
        static constexpr const char* TEST_SCENE = "TestScene";  // no scene is registered under it
    };
};
