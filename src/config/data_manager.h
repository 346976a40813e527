// The configuration manager: reads the configuration texts in one fixed order when it is enabled,
// builds the spawn matrix, initialises the drone manager and the profile, then announces it is done.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/config_cache.h"
#include "config/config_text.h"
#include "config/economy_tables.h"
#include "config/pacing_tables.h"
#include "config/road_tables.h"
#include "config/spawn_tables.h"
#include "engine/behaviour.h"

class DataManager : public engine::Behaviour,
                    public ConfigText,
                    public SpawnTables,
                    public RoadTables,
                    public PacingTables,
                    public EconomyTables {
public:
    static DataManager* Instance() { return _instance; }
    static constexpr int32_t LEVEL_BAND = 5;  // player levels per band

    // lifecycle
    void Awake() override;
    void OnEnable() override;  // runs LoadConfigData
    void OnDestroy() override;

    // start-up load
    struct LoadStep {
        int32_t number;
        std::string_view text;  // the configuration text, or what the step does when it reads none
        void (*run)(DataManager&);  // a plain function: the steps live in several base structs
    };
    static const std::vector<LoadStep>& LoadSteps();  // steps 1 to 41 in load order
    // Runs the steps in order; the first error is logged with its step and text and ends the load.
    void LoadConfigData();
    int32_t lastCompletedStep() const { return lastCompletedStep_; }  // 41 after a full load

    static void ResetForTests() { _instance = nullptr; }

private:
    // load steps of this class
    void LoadGameElements();    // 1 "GameElements"
    void InitDroneManager();    // 36
    void InitProfile();         // 40
    void RaiseInitComplete();   // 41

    static inline DataManager* _instance = nullptr;
    int32_t lastCompletedStep_ = 0;
};
