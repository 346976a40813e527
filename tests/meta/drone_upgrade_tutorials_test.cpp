// The drone and upgrade tutorials of the menu, and the drone slot's unlock labels.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "meta/drone_slot_unlock.h"
#include "support/ui_fixture.h"

namespace zvtest {
namespace {

using DroneSlot = UIFixture;

TEST_F(DroneSlot, AFreeSlotIsBuiltAndAPricedOneUnlockedForItsGems) {
    struct Case {
        int gemCost;
        const char* cost;
        const char* header;
    };
    const Case cases[] = {{0, "FREE", "BUILD"}, {-5, "FREE", "BUILD"}, {150, "150", "UNLOCK"}};
    engine::GameObject* go = engine::GameObject::Create("SlotUnlock");
    auto* slot = go->AddComponent<Tutorials::DroneSlotUnlock>();
    slot->costLabel = engine::GameObject::Create("Cost")->AddComponent<engine::Label>();
    slot->header = engine::GameObject::Create("Header")->AddComponent<engine::Label>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gemCost);
        slot->Init(c.gemCost, c.gemCost % 2 ? "left" : "right");
        EXPECT_EQ(slot->costLabel->text(), c.cost);
        EXPECT_EQ(slot->header->text(), c.header);
    }
    slot->costLabel = nullptr;  // a slot without a price label still names its action
    slot->Init(20, "left");
    EXPECT_EQ(slot->header->text(), "UNLOCK");
}

}  // namespace
}  // namespace zvtest
