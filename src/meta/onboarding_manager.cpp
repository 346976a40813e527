#include "meta/onboarding_manager.h"

#include "analytics/analytics_events.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"

void OnboardingManager::Awake() {
    if (instance_ && instance_ != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
}

void OnboardingManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

bool OnboardingManager::isFirstTime() {
    LocalStorage& store = LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
    if (!store.HasKey(LocalStoreKey::isFirstTime)) {
        store.SetBool(LocalStoreKey::isFirstTime, true);
        return true;
    }
    return store.GetBool(LocalStoreKey::isFirstTime);
}

void OnboardingManager::SetIsFirstTime(bool value) {
    LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME).SetBool(LocalStoreKey::isFirstTime, value);
}

void OnboardingManager::MarkAsFinished() {
    isRunning = false;
    LocalStorage& store = LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
    store.SetString(LocalStoreKey::OnboardStep, LastStepName);
    store.Save();
}
