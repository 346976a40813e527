// The guest manager: simulated rivals of the player's league division. Each week it generates
// the configured guests with scores scaled to the player's high score, picks the week's opponents
// in one cyclic run through the guest list (continuing where last week's stopped), keeps them in
// the bounty save and puts them into the league leaderboard ranking. A restart in the middle of a
// week finds the same opponents.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "config/league_configs.h"
#include "engine/behaviour.h"
#include "meta/guest_stat.h"

class GuestManager : public engine::Behaviour {
public:
    static constexpr int64_t MIN_TARGET_SCORE = 8719;
    static constexpr int32_t MIN = 60;
    static constexpr int32_t HOUR = 3600;
    static constexpr int32_t DAY = 86400;

    static GuestManager* Instance() { return _instance; }

    // lifecycle
    void Awake() override;      // publishes the instance
    void OnEnable() override;   // hears the menu's announcement and the week's settlement
    void OnDisable() override;
    void Start() override;      // takes the guest configuration
    void OnDestroy() override;

    void Init();         // the saved week, completed, picked and posted
    void ResetGuests();  // the week was settled: new guests, picked on from where the last pick stopped

    void LoadGuestList();   // the saved guests, index and picks, when the bounty save holds them
    void InitGuestStats();  // generates the missing guests, picks, saves and posts the week's
    void CleanGuestPick() { _guestPick.clear(); }
    void PickGuestOpponents(int32_t remCount, bool enableLeague);  // both arguments unused
    // Appends up to countMax guests not yet picked, walking the list cyclically once from
    // initIndex; answers where the walk stopped (possibly the list's size). A negative argument
    // changes nothing and answers the current index.
    int32_t AddGuestPick(int32_t initIndex, int32_t countMax);
    bool IsGuestPickDupe(int32_t pick) const;
    void SaveGuestList();
    const GuestStat* GetGuestInfoById(const std::string& id) const;  // none when not this week's

    std::vector<std::shared_ptr<DataStructures::GuestInfoConfig>> _guestList;
    std::vector<GuestStat> _guestStats;  // after set-up, the picked guests in pick order
    int32_t _guestListIndex = -1;        // where the next pick starts; -1 not chosen yet
    std::vector<int32_t> _guestPick;     // indexes into _guestList, in pick order
    int32_t _pickCount = 16;             // opponents while leagues are not enabled
    float _initScoreK = 1;
    std::vector<int32_t> _weeklyScoreCapK = {2, 5};
    // 1-based rows: score range as fractions of the reference score, and level offset range
    std::vector<std::pair<float, float>> _guestInitScoreTbl = {{0, 0}, {0.25f, 0.75f}, {0.5f, 1}, {0.75f, 1.25f}};
    std::vector<std::pair<float, float>> _guestLevelRngTbl = {{0, 0}, {-5, -1}, {-2, 2}, {-1, 4}};

    static void ResetForTests() { _instance = nullptr; }

private:
    void TakeGuestList();
    GuestStat Generate(const DataStructures::GuestInfoConfig& config, int64_t now, int32_t vmax, int32_t vn,
                       float reference, int32_t playerLevel) const;

    bool _listTaken = false;

    static inline GuestManager* _instance = nullptr;
};
