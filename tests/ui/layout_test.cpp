// Layouts and scrolling: grid and table positions in child order without hidden children, the
// scroll view's reset, centre-on-child with its report, and snapping after a drag.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

class Layout : public UIFixture {
  protected:
    GameObject* Item(GameObject* parent, const std::string& name, int w = 100, int h = 100) {
        return MakeWidget(name, parent, w, h, 1, {0, 0}, false);
    }
    static Vector3 At(const GameObject* go) { return go->transform().localPosition; }
};

TEST_F(Layout, GridPlacesChildrenInOrderSkippingHiddenOnes) {
    auto* g = GameObject::Create("grid", root);
    auto* grid = g->AddComponent<Grid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->maxPerLine = 2;
    std::vector<GameObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(Item(g, "i" + std::to_string(i)));
    kids[1]->SetActive(false);
    grid->Reposition();
    EXPECT_EQ(At(kids[0]), Vector3(0, 0));
    EXPECT_EQ(At(kids[2]), Vector3(100, 0));
    EXPECT_EQ(At(kids[3]), Vector3(0, -50));
    EXPECT_EQ(At(kids[4]), Vector3(100, -50));

    // Centred block, vertical arrangement.
    grid->arrangement = Grid::Arrangement::Vertical;
    grid->maxPerLine = 0;
    grid->pivot = Pivot::Center;
    grid->Reposition();
    EXPECT_EQ(At(kids[0]), Vector3(0, 75));
    EXPECT_EQ(At(kids[4]), Vector3(0, -75));
}

TEST_F(Layout, TableRowsAndColumnsFollowTheirWidgets) {
    auto* t = GameObject::Create("table", root);
    auto* table = t->AddComponent<Table>();
    table->columns = 2;
    auto* a = Item(t, "a", 100, 40);
    auto* hidden = Item(t, "hidden", 500, 500);
    auto* b = Item(t, "b", 60, 80);
    auto* c = Item(t, "c", 120, 20);
    hidden->SetActive(false);
    table->Reposition();
    // Column widths 120 and 60, row heights 80 and 20; each widget's top-left at its cell's.
    EXPECT_EQ(At(a), Vector3(50, -20));
    EXPECT_EQ(At(b), Vector3(120 + 30, -40));
    EXPECT_EQ(At(c), Vector3(60, -80 - 10));
}

class Scrolling : public UIFixture {
  protected:
    // A horizontal view 400 wide with five 200-wide items in a grid under a centre-on-child.
    void SetUp() override {
        UIFixture::SetUp();
        auto* svGo = GameObject::Create("view", root);
        auto* panel = svGo->AddComponent<Panel>();
        panel->clipping = Clipping::SoftClip;
        panel->SetClipRegion({0, 0}, {400, 200});
        view = svGo->AddComponent<ScrollView>();
        svGo->AddComponent<BoxCollider>()->size = {400, 200};
        auto* gridGo = GameObject::Create("grid", svGo);
        grid = gridGo->AddComponent<Grid>();
        grid->cellWidth = 200;
        for (int i = 0; i < 5; ++i)
            items.push_back(MakeWidget("item" + std::to_string(i), gridGo, 180, 180, 1, {0, 0}));
        grid->Reposition();
        center = gridGo->AddComponent<CenterOnChild>();
        center->onCenter.Add([this](GameObject* g) { reported.push_back(g->name()); });
    }
    float ScreenX(const GameObject* go) const { return go->transform().position().x; }

    ScrollView* view = nullptr;
    Grid* grid = nullptr;
    CenterOnChild* center = nullptr;
    std::vector<GameObject*> items;
    std::vector<std::string> reported;
};

TEST_F(Scrolling, ResetPositionPutsTheFirstItemAtTheLeftEdge) {
    view->MoveContent({-333, 0});
    view->ResetPosition();
    // The first item's left edge (x - 90) sits on the window's left edge (320 - 200).
    EXPECT_NEAR(ScreenX(items[0]) - 90, 120, 1e-3);
}

TEST_F(Scrolling, CenterOnReportsAtOnceAndSpringsTheChildToTheCentre) {
    center->CenterOn(items[3]);
    EXPECT_EQ(reported, std::vector<std::string>{"item3"});
    EXPECT_EQ(center->centeredObject(), items[3]);
    int finished = 0;
    center->onFinished.Add([&] { ++finished; });
    StepSeconds(2);
    EXPECT_NEAR(ScreenX(items[3]), 320, 0.02);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(view->isSpringing());
    // The window stays where it was on screen while the content moved.
    EXPECT_NEAR(view->panel()->worldClipRect().x, 120, 1e-3);
}

TEST_F(Scrolling, ADragSnapsToTheNearestChild) {
    center->CenterOn(items[0]);
    StepSeconds(2);
    reported.clear();
    // Drag left by 1.3 items: item 1 is then nearest the centre.
    Drag({320, 568}, {320 - 260, 568}, 10);
    EXPECT_EQ(reported, std::vector<std::string>{"item1"});
    StepSeconds(2);
    EXPECT_NEAR(ScreenX(items[1]), 320, 0.02);
}

}  // namespace
}  // namespace zvtest
