// Trigger contacts: once per overlap start, again after separation, in a fixed order, by layer.
#include <gtest/gtest.h>

#include "call_log.h"
#include "engine/physics.h"
#include "support/engine_fixture.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace zvtest {
namespace {

// Boxes made here each carry a collider and a Recorder writing to the one shared log, so expected
// lists hold the whole contact history of a test, not just the last frame's.
class Triggers : public EngineFixture {
protected:
    CallLog log;
    GameObject* Box(const std::string& name, Vector3 pos, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->transform().localPosition = pos;
        go->layer = layer;
        go->AddComponent<BoxCollider>()->size = {10, 10};
        go->AddComponent<Recorder>(&log, name);
        return go;
    }
    // Keeps the Enter and Exit lines and drops everything through the first space; a line with no
    // space stays whole, because npos + 1 wraps to 0.
    Lines Contacts() const {
        Lines out;
        for (auto& l : log.lines)
            if (l.find("Enter:") != std::string::npos || l.find("Exit:") != std::string::npos)
                out.push_back(l.substr(l.find(' ') + 1));
        return out;
    }
};

TEST_F(Triggers, EnterOncePerOverlapAndAgainAfterSeparation) {
    auto* a = Box("a", {0, 0});
    Box("b", {5, 0});
    StepFrames(3);
    EXPECT_EQ(Contacts(), (Lines{"a.Enter:b", "b.Enter:a"}));
    a->transform().localPosition = {100, 0};
    // The frame spent apart is what ends the overlap; moving away and back without a step between
    // would leave no separation to notice.
    StepFrames(1);
    a->transform().localPosition = {0, 0};
    StepFrames(2);
    EXPECT_EQ(Contacts(), (Lines{"a.Enter:b", "b.Enter:a", "a.Exit:b", "b.Exit:a", "a.Enter:b", "b.Enter:a"}));
}

TEST_F(Triggers, ReusedOrReenabledColliderReportsEnterAgain) {
    auto* a = Box("a", {0, 0});
    Box("b", {5, 0});
    StepFrames(1);
    a->SetActive(false);  // pooled: leaves silently
    StepFrames(1);
    a->SetActive(true);
    StepFrames(1);
    // Switching off the collider alone, with its object still active, also adds no Exit lines but
    // lets the next overlap report Enter again.
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    StepFrames(1);
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Contacts(), (Lines{"a.Enter:b", "b.Enter:a", "a.Enter:b", "b.Enter:a", "a.Enter:b", "b.Enter:a"}));
}

TEST_F(Triggers, OrderFollowsColliderCreationAndLayersFilter) {
    Box("c", {0, 0});
    Box("a", {2, 0});
    // Spans -1..9 in x, overlapping both c (-5..5) and a (-3..7), so only the layer rule keeps it
    // out of the contacts.
    Box("b", {4, 0}, 3);
    Physics::IgnoreLayerCollision(0, 3);
    StepFrames(1);
    EXPECT_EQ(Contacts(), (Lines{"c.Enter:a", "a.Enter:c"}));
}

TEST_F(Triggers, ContactsUseWorldPlacementThroughParents) {
    auto* parent = GameObject::Create("p");
    parent->transform().localPosition = {100, 0};
    parent->transform().localScale = {2, 2, 1};
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<BoxCollider>()->size = {10, 10};
    child->AddComponent<Recorder>(&log, "child");
    // Unscaled, the child would span 95..105 and miss far, so the contact depends on the parent's
    // scale as well as its position.
    Box("far", {112, 0});  // child spans 90..110 in world x; far spans 107..117
    StepFrames(1);
    EXPECT_EQ(Contacts(), (Lines{"child.Enter:far", "far.Enter:child"}));
}

}  // namespace
}  // namespace zvtest
