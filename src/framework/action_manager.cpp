/*
 * Empties the slots of the event hub in one call, so that handlers left by one test are not called
 * in the next. Two Clear overloads do the work, one for a single slot and one for an array of
 * them, and ResetForTests applies them to the nested classes in turn.
 */
#include "framework/action_manager.h"

namespace {

// A template because each slot's type depends on its payload. Assigning null drops the handlers
// without telling the subscribers.
template <class Slot>
void Clear(Slot& slot) {
    slot = nullptr;
}

// Overload resolution prefers this more specialised form for arrays, which cannot be assigned null
// as a whole.
template <class E, std::size_t N>
void Clear(std::array<E, N>& slots) {
    for (auto& s : slots) s = nullptr;
}

}  // namespace

// The list is kept by hand: a slot added to the hub needs its own line here, or its handlers
// outlive the reset.
void ZVActionManager::ResetForTests() {
    using C = Controls;
    // The gesture arrays share one type, so pointers to them fit one list: ten gestures of five
    // finger counts make 50 slots.
    for (auto* g : {&C::OnAnyTap, &C::OnTap, &C::OnStartHold, &C::OnKeepHold, &C::OnReleaseHold, &C::OnStartDrag,
                    &C::OnKeepDrag, &C::OnReleaseDrag, &C::OnFlick, &C::OnDoubleTap})
        Clear(*g);
    Clear(C::OnBackButton);

    using G = Game;
    // G is the hub's nested Game class, since names are looked up in the class scope first.
    Clear(G::GameInitialized);
    Clear(G::AvatarDead);
    Clear(G::EnemyVehicleKilled);
    Clear(G::EnemyMissed);
    Clear(G::GameOver);
    Clear(G::GameStarted);
    Clear(G::AvatarScore);
    Clear(G::AvatarDistance);
    Clear(G::AvatarPickup);
    Clear(G::AvatarDamaged);
    Clear(G::BarricadeAvoided);
    Clear(G::BarricadeDestroyed);
    Clear(G::MissileAvoided);
    Clear(G::MissileDestroyed);
    Clear(G::BossKill);
    Clear(G::WatchAd);
    Clear(G::AvatarRevive);
    Clear(G::AvatarReviveEnd);
    Clear(G::avatarScaleCollider);
    Clear(G::AvatarSideSwipe);
    Clear(G::Upgrade);
    Clear(G::PickupMissed);
    Clear(G::BoostKill);
    Clear(G::ShowNotification);
    Clear(G::AchievementClaimed);
    Clear(G::AchievementComplete);
    Clear(G::BountyPickup);
    Clear(G::BountyVehicleRemoved);

    Clear(Audio::PlaySFX);
    Clear(Audio::MusicSettingChange);
    Clear(Audio::SoundSettingChange);
    Clear(Resource::OnUpdate);
    Clear(Resource::PlayerResourceRequired);
    Clear(Vehicle::OnUpdate);
    Clear(Drone::OnUpdate);
    Clear(Drone::OnEvo);
    Clear(GameInit::OnManagersInitComplete);
    Clear(GameInit::OnDataManagetInitComplete);
    Clear(MissionEvents::MissionGoalCompleted);
    Clear(MissionEvents::MissionCompleted);
    Clear(Scene::MainMenuSceneLoaded);
    Clear(Scene::GameSceneLoaded);
    Clear(Onboarding::GotoNextStep);

    using P = PlayerDataEvents;
    Clear(P::PurchaseCar);
    Clear(P::GrantPlayerXp);
    Clear(P::PlayerLevelledUp);
    // The four reward claims share a type but are separate slots, so each is cleared by itself.
    Clear(P::ClaimCarReward);
    Clear(P::ClaimPickupReward);
    Clear(P::ClaimDronePartReward);
    Clear(P::ClaimFullDroneReward);
    Clear(P::DroneEvo);
    Clear(P::UpdatePlayerSavedValue);
    Clear(P::UpdateDailyChallengeData);
    Clear(P::DailyChallengeRewardCollected);
    Clear(P::UpdateMissionGoal);
    Clear(P::SkipMission);
    Clear(P::UpdateChestSpinCount);
    Clear(P::UpdatePlayerOwnedItems);
    Clear(P::DroneEvoDone);
    Clear(P::UpdateChestRewardClaim);
    Clear(P::RewardClaimFinished);
    Clear(P::RecheckOnboarding);
    Clear(P::PlayerLoggedIn);
    Clear(P::UpdateBountyCollected);
    Clear(P::UpdatePlayerLeague);
    Clear(P::DataOutOfSync);
    Clear(P::ProfileReplaced);
    Clear(P::KeyConsumed);
    Clear(P::KeysPurchased);

    Clear(GameUI::PlayUpgradeFX);
    Clear(LeaderBoard::PickNextCycle);
}
