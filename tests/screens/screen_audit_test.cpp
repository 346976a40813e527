// The review sheet's audit on a small screen of its own: each kind of fault it reports is made
// once on purpose, and a screen without them reports nothing.
#include "support/render/screen_audit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sdl/png_loader.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "screens/shell/menu_widgets.h"
#include "support/render/screen_capture.h"
#include "support/ui_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;

// An atlas of three 16 x 16 squares: white, the panels' navy and the coins' gold.
class Audit : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        // a folder of this process's own: ctest runs the fixture's tests side by side, and one
        // rewriting the atlas while another decodes it made the other's screen flat
        dir = ::testing::TempDir() + "/screen_audit_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/Atlases");
        std::vector<uint8_t> rgba;
        const uint8_t paints[3][3] = {{0xff, 0xff, 0xff}, {0x2b, 0x31, 0x50}, {0xf5, 0xc5, 0x42}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) {
                const uint8_t* p = paints[x / 16];
                rgba.insert(rgba.end(), {p[0], p[1], p[2], 0xff});
            }
        ASSERT_TRUE(zvsdl::SavePng(dir + "/Atlases/Audit.png", 48, 16, rgba));
        engine::Resources::SetRoot(dir);
        engine::Resources::ClearCache();
        shot = std::make_unique<ScreenCapture>();
        ASSERT_TRUE(shot->ok());
        engine::Atlas::Register(engine::Atlas::Parse(
            "UI", "texture Atlases/Audit 48 16\nsprite White 0 0 16 16\nsprite Navy 16 0 16 16\nsprite Gold 32 0 16 16\n"));
        shot->Attach(*engine_);
        // the screen's ground: a navy panel over all of it
        UI::SpriteOn(UI::Child(root, "Ground"), "Navy", 0, 640, 1136);
    }
    void TearDown() override {
        shot.reset();
        engine::Atlas::ClearRegistry();
        engine::Resources::ClearCache();
        UIFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::vector<AuditFault> Run() {
        StepFrames(1);
        return AuditFrame(*shot);
    }
    static bool Has(const std::vector<AuditFault>& faults, const std::string& kind, const std::string& where) {
        return std::any_of(faults.begin(), faults.end(), [&](const AuditFault& f) {
            return f.kind == kind && f.where.size() >= where.size() &&
                   f.where.compare(f.where.size() - where.size(), where.size(), where) == 0;
        });
    }
    static std::string All(const std::vector<AuditFault>& faults) {
        std::string s;
        for (const AuditFault& f : faults) s += Describe(f) + "\n";
        return s;
    }
    std::unique_ptr<ScreenCapture> shot;
    std::string dir;
};

TEST_F(Audit, AReadableScreenWithWorkingButtonsHasNoFault) {
    GameObject* play = UI::MakeButton(root, "Play", "Gold", {0, 100, 0}, 2, 300, 100, "PLAY");
    UI::OnClick(play, [] {});
    UI::LabelOn(UI::Child(root, "Title", {0, 400, 0}), 2, 40, "ZELVANA");
    const auto faults = Run();
    EXPECT_TRUE(faults.empty()) << All(faults);
}

TEST_F(Audit, EachFaultIsFoundWhereItIs) {
    // a picture its atlas lacks: its flat stand-in
    UI::SpriteOn(UI::Child(root, "Lost", {-200, 400, 0}), "NoSuchPicture", 1, 80, 80);
    // a price wider than its button
    GameObject* buy = UI::MakeButton(root, "Buy", "Gold", {0, 200, 0}, 2, 120, 60);
    UI::OnClick(buy, [] {});
    engine::Label* price = buy->FindChild("Label")->GetComponent<engine::Label>();
    price->shrinkToFit = false;
    price->SetText("1,000,000,000");
    // white on a white plate
    GameObject* plate = UI::Child(root, "Plate", {0, 0, 0});
    UI::SpriteOn(plate, "White", 1, 400, 80);
    UI::LabelOn(UI::Child(plate, "Note"), 2, 28, "NOTHING TO READ");
    // an icon drawn over a caption
    GameObject* caption = UI::Child(root, "Caption", {0, -200, 0});
    UI::LabelOn(caption, 2, 32, "SCORE MULTIPLIER");
    UI::SpriteOn(UI::Child(caption, "Info", {120, 0, 0}), "Gold", 3, 60, 60);
    // a button nobody listens to
    UI::MakeButton(root, "Dead", "Gold", {0, -400, 0}, 2, 200, 80, "TAP");

    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "flat", "UI Root/Lost")) << All(faults);
    EXPECT_TRUE(Has(faults, "wide", "UI Root/Buy/Label")) << All(faults);
    EXPECT_TRUE(Has(faults, "contrast", "UI Root/Plate/Note")) << All(faults);
    EXPECT_TRUE(Has(faults, "overlap", "UI Root/Caption")) << All(faults);
    EXPECT_TRUE(Has(faults, "dead", "UI Root/Dead")) << All(faults);
    EXPECT_FALSE(Has(faults, "dead", "UI Root/Buy")) << All(faults);
}

// A list in a panel of its own sits above the buttons of the panel under it: a button laid
// over the list's window gives its tap to the list, which answers nothing. Inside the list a
// button takes its own tap.
TEST_F(Audit, AButtonWhoseTapAListTakesIsDead) {
    GameObject* list = UI::PanelChild(root, "List", 1);
    list->layer = engine::UILayer;
    list->AddComponent<engine::ScrollView>();
    list->AddComponent<engine::BoxCollider>()->size = {600, 600};
    GameObject* entry = UI::MakeButton(list, "Entry", "Gold", {0, -150, 0}, 2, 200, 80, "GO");
    UI::OnClick(entry, [] {});
    GameObject* info = UI::MakeButton(root, "Info", "Gold", {250, 250, 0}, 4, 60, 60);
    UI::OnClick(info, [] {});
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "dead", "UI Root/Info")) << All(faults);
    EXPECT_FALSE(Has(faults, "dead", "UI Root/List/Entry")) << All(faults);
}

// A tutorial lights one button over its shade and takes a tap anywhere to go on: the lit
// button's tap goes on too. A smaller hit area over a button is no such catcher.
TEST_F(Audit, ATapAnywhereCatcherAnswersTheButtonItLights) {
    GameObject* lit = UI::MakeButton(root, "Lit", "Gold", {0, 0, 0}, 2, 200, 80, "RANKS");
    UI::OnClick(lit, [] {});
    lit->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    GameObject* anywhere = UI::PanelChild(root, "Anywhere", 5);
    anywhere->layer = engine::UILayer;
    anywhere->AddComponent<engine::BoxCollider>()->size = {1280, 2272};
    engine::ClickListener::Get(anywhere)->onClick.Add(anywhere, [](GameObject*) {});
    GameObject* shop = UI::MakeButton(root, "Shop", "Gold", {0, -400, 0}, 2, 200, 80, "SHOP");
    UI::OnClick(shop, [] {});
    GameObject* patch = UI::PanelChild(root, "Patch", 6);
    patch->transform().localPosition = {0, -400, 0};
    patch->layer = engine::UILayer;
    patch->AddComponent<engine::BoxCollider>()->size = {300, 120};
    engine::ClickListener::Get(patch)->onClick.Add(patch, [](GameObject*) {});
    const auto faults = Run();
    EXPECT_FALSE(Has(faults, "dead", "UI Root/Lit")) << All(faults);
    EXPECT_TRUE(Has(faults, "dead", "UI Root/Shop")) << All(faults);
}

}  // namespace
}  // namespace zvtest
