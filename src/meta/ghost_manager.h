// The ghost manager: puts the configured ghost rivals into the friends ranking once bounties are
// unlocked. A ghost's score for the week is the configured one for the player's level; the week's
// ghosts are kept in the bounty save so a restart finds the same ones.
#pragma once

#include "engine/behaviour.h"

class GhostManager : public engine::Behaviour {
public:
    static GhostManager* Instance() { return _instance; }

    // lifecycle
    void Awake() override;      // publishes the instance
    void OnEnable() override;   // hears the menu's announcement and the week's settlement
    void OnDisable() override;
    void OnDestroy() override;

    // The saved ghosts into the friends ranking, or this week's computed when none are saved;
    // nothing while bounties are locked.
    void Init();
    void ResetGhosts();  // the week was settled: new ghost scores, while bounties are unlocked
    // This week's ghost scores for the player's level, into the friends ranking and the bounty save.
    void SubmitGhostScore();

    static void ResetForTests() { _instance = nullptr; }

private:
    static inline GhostManager* _instance = nullptr;
};
