// The achievement manager, a boot manager kept for the whole process: one achievement per
// configured one, built when the managers are ready and again when the profile is replaced; it
// moves an achievement to its next rank when a claim has run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "meta/achievement.h"

namespace Achievement {

class AchievementManager : public engine::Behaviour {
  public:
    static AchievementManager* Instance() { return instance_; }

    void Awake() override;
    void OnEnable() override;  // hears the boot's end, claims, completions and profile changes
    void OnDisable() override;
    void OnDestroy() override;

    void Init();  // one achievement per configured one, in order
    void AchievementRankUpdate(const std::string& id);
    void OnAchievementComplete(const std::string& id);

    Achievement* Find(const std::string& id) const;

    std::vector<std::unique_ptr<Achievement>> achievements;

    static void ResetForTests() { instance_ = nullptr; }

  private:
    static inline AchievementManager* instance_ = nullptr;
};

}  // namespace Achievement
