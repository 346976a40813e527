// The boot object: runs once per process, creates the manager objects one per frame and announces
// when they are ready.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/templates.h"

class GameInit : public engine::Behaviour {
public:
    std::vector<const engine::Template*> InitPrefabs;  // the manager templates, in creation order
    static inline bool ran = false;
    static inline bool InitComplete = false;

    void Awake() override;
    void Start() override;

    static void ResetForTests() {
        ran = false;
        InitComplete = false;
    }

private:
    engine::Routine InitManagers();
    bool TryCreateManager(const engine::Template* tpl);
};

// The scene guard: back to "SplashScene" whenever it is enabled without an application manager.
class GameIntegrityManager : public engine::Behaviour {
public:
    void OnEnable() override;
};
