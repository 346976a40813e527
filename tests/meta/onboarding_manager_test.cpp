// Onboarding: what MarkAsFinished leaves in the store reads back as a finished walk-through.
#include "meta/onboarding_manager.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

class OnboardingTest : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        LocalStorage::ResetForTests();
    }
    void TearDown() override {
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }
};

TEST_F(OnboardingTest, MarkAsFinishedStoresTheLastStepSoAReloadDoesNotRestart) {
    auto* onboarding = engine::GameObject::Create("OnboardingManager")->AddComponent<OnboardingManager>();
    onboarding->SetIsRunning(true);
    onboarding->MarkAsFinished();
    EXPECT_FALSE(onboarding->IsStepRunning());
    LocalStorage::ResetForTests();  // as after a restart
    EXPECT_EQ(LocalStorage::GetLocalStorage("Zelvana").GetString(LocalStoreKey::OnboardStep), "SwipeMove");
}

}  // namespace
}  // namespace zvtest
