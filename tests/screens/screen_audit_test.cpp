// The review sheet's audit on a small screen of its own: each kind of fault it reports is made
// once on purpose beside the intended look it must let pass, and a screen without them reports
// nothing.
#include "support/render/screen_audit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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

// An atlas of 16 x 16 pictures: white, the panels' navy and the coins' gold squares; a dark star
// (a disc, transparent around it; also named Blot), the same with a light rim, a gold coin (also
// named Badge), a ramp from black to white along its width, a gold plate with a dark cross drawn
// on it, a mid-blue well (a disc: a socket, faint on the navy, under which a dark star reads);
// and a 200 x 160 window: navy with a cyan edge and a lighter header band across its top.
// The window and the ramp come again with borders (SlicedWindow, SlicedRamp), drawn nine-sliced.
class Audit : public UIFixture {
  protected:
    static constexpr int kAtlasW = 256, kAtlasH = 176;

    void SetUp() override {
        UIFixture::SetUp();
        // a folder of this process's own: ctest runs the fixture's tests side by side, and one
        // rewriting the atlas while another decodes it made the other's screen flat
        dir = ::testing::TempDir() + "/screen_audit_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/Atlases");
        std::vector<uint8_t> rgba(kAtlasW * kAtlasH * 4, 0);
        auto put = [&rgba](int x, int y, uint32_t rgb, uint8_t a = 0xff) {
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * kAtlasW + x) * 4;
            p[0] = rgb >> 16, p[1] = (rgb >> 8) & 0xff, p[2] = rgb & 0xff, p[3] = a;
        };
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float r = std::hypot(x - 7.5f, y - 7.5f);
                put(x, y, 0xffffff), put(16 + x, y, 0x2b3150), put(32 + x, y, 0xf5c542);
                if (r <= 7.5f) {
                    put(48 + x, y, 0x101018);
                    put(64 + x, y, r >= 5.5f ? 0xe8e8e8 : 0x101018);
                    put(80 + x, y, 0xf5c542);
                }
                const uint8_t ramp = static_cast<uint8_t>(x * 17);
                put(96 + x, y, ramp * 0x010101u);
                put(112 + x, y, x == y || x == 15 - y ? 0x1c1d26 : 0xf5c542);
                if (r <= 7.5f) put(128 + x, y, 0x5b6b9c);
            }
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool edge = x < 3 || y < 3 || x >= 197 || y >= 157;
                put(x, 16 + y, edge ? 0x2fc4d8 : y >= 12 && y < 36 ? 0x4a5070 : 0x2b3150);
            }
        ASSERT_TRUE(zvsdl::SavePng(dir + "/Atlases/Audit.png", kAtlasW, kAtlasH, rgba));
        engine::Resources::SetRoot(dir);
        engine::Resources::ClearCache();
        shot = std::make_unique<ScreenCapture>();
        ASSERT_TRUE(shot->ok());
        engine::Atlas::Register(engine::Atlas::Parse(
            "UI",
            "texture Atlases/Audit 256 176\nsprite White 0 0 16 16\nsprite Navy 16 0 16 16\n"
            "sprite Gold 32 0 16 16\nsprite Star 48 0 16 16\nsprite RimStar 64 0 16 16\n"
            "sprite Coin 80 0 16 16\nsprite Ramp 96 0 16 16\nsprite Cross 112 0 16 16\n"
            "sprite Window 0 16 200 160\nsprite Badge 80 0 16 16\nsprite Blot 48 0 16 16\n"
            "sprite Well 128 0 16 16\n"
            "sprite SlicedWindow 0 16 200 160\nborder 4 40 4 4\n"
            "sprite SlicedRamp 96 0 16 16\nborder 4 0 4 0\n"));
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
    std::vector<AuditFault> Run(const AuditOptions& options = {}) {
        StepFrames(1);
        return AuditFrame(*shot, options);
    }
    static bool Has(const std::vector<AuditFault>& faults, const std::string& kind,
                    const std::string& where) {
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
    // A picture on its own object under parent.
    engine::Sprite* Picture(GameObject* parent, const std::string& name, const std::string& sprite,
                            engine::Vector3 at, int depth, int w, int h) {
        return UI::SpriteOn(UI::Child(parent, name, at), sprite, depth, w, h);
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

// A banner dropped over a popup from a panel above it covers the popup's title and its close
// button; a text in front of a dimming shade sits on a label that shows through it. Across
// panels the layering that is meant passes: a text on its own button, a badge on its button's
// corner, a tick on the avatar it marks, and a text in front of a window that hides what is
// behind it.
TEST_F(Audit, TextsAndIconsOverlapAcrossPanels) {
    GameObject* popup = UI::PanelChild(root, "Popup", 5);
    Picture(popup, "Window", "Window", {0, 200, 0}, 1, 400, 320);
    UI::LabelOn(UI::Child(popup, "Title", {0, 312, 0}), 2, 32, "REWARDS");
    GameObject* close = UI::MakeButton(popup, "Close", "Cross", {170, 330, 0}, 3, 32, 32);
    UI::OnClick(close, [] {});
    GameObject* banner = UI::PanelChild(root, "Banner", 10);
    Picture(banner, "Plate", "White", {0, 335, 0}, 0, 600, 30);
    // behind the shade: a label that shows through it, and one an opaque window hides
    UI::LabelOn(UI::Child(root, "Behind", {0, -300, 0}), 2, 32, "DRONES");
    UI::LabelOn(UI::Child(root, "Hidden", {0, -450, 0}), 2, 32, "RANKS");
    GameObject* loading = UI::PanelChild(root, "Loading", 3);
    Picture(loading, "Shade", "Navy", {}, 0, 640, 1136)->color.a = 0.6f;
    UI::LabelOn(UI::Child(loading, "Label", {0, -300, 0}), 2, 32, "LOADING");
    Picture(loading, "Box", "White", {0, -450, 0}, 1, 300, 80);
    UI::LabelOn(UI::Child(loading, "Note", {0, -450, 0}), 2, 32, "NOTE")->color = {0, 0, 0, 1};
    // meant: a badge on a button's corner, a tick on an avatar, in a panel above the shade
    GameObject* menu = UI::PanelChild(root, "Menu", 4);
    GameObject* play = UI::MakeButton(menu, "Play", "Gold", {-150, -100, 0}, 2, 200, 80, "PLAY");
    UI::OnClick(play, [] {});
    Picture(play, "Badge", "Coin", {95, 35, 0}, 6, 32, 32);
    Picture(menu, "Avatar", "Gold", {150, -100, 0}, 2, 80, 80);
    Picture(menu, "Tick", "Coin", {180, -70, 0}, 3, 24, 24);

    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "overlap", "Popup/Title")) << All(faults);
    EXPECT_TRUE(Has(faults, "overlap", "Popup/Close")) << All(faults);
    EXPECT_TRUE(Has(faults, "overlap", "Loading/Label")) << All(faults);
    for (const char* meant :
         {"Loading/Note", "Menu/Play", "Menu/Play/Label", "Menu/Play/Badge", "Menu/Avatar", "Menu/Tick"})
        EXPECT_FALSE(Has(faults, "overlap", meant)) << meant << "\n" << All(faults);
}

// An icon that says something must stand out from what lies under it: a dark star on the navy
// panel does not; the same star with a light rim does, and so does the dark star in a light
// socket. A dark picture without a name that says something is decoration.
TEST_F(Audit, AnIconThatSaysSomethingStandsOutFromItsGround) {
    Picture(root, "DarkStar", "Star", {-200, 0, 0}, 2, 32, 32);
    Picture(root, "RimmedStar", "RimStar", {0, 0, 0}, 2, 32, 32);
    Picture(root, "Socket", "White", {200, 0, 0}, 2, 48, 48);
    Picture(root, "SocketStar", "Star", {200, 0, 0}, 3, 32, 32);
    Picture(root, "Shadow", "Blot", {0, -200, 0}, 2, 32, 32);
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "contrast", "UI Root/DarkStar")) << All(faults);
    EXPECT_FALSE(Has(faults, "contrast", "UI Root/RimmedStar")) << All(faults);
    EXPECT_FALSE(Has(faults, "contrast", "UI Root/SocketStar")) << All(faults);
    EXPECT_FALSE(Has(faults, "contrast", "UI Root/Shadow")) << All(faults);
}

// A socket made for a star is a child of the star, drawn under it: the star is judged against
// its socket, not against the row the socket hides, and the socket, mostly covered by its star,
// is the star's ground rather than a sign of its own. Without its star the same faint well is
// judged, and fails.
TEST_F(Audit, AStarIsJudgedOnTheSocketMadeForIt) {
    engine::Sprite* star = Picture(root, "SocketedStar", "Star", {-150, 0, 0}, 3, 32, 32);
    Picture(star->gameObject(), "StarSocket", "Well", {}, 2, 40, 40);
    Picture(root, "EmptyStarSocket", "Well", {150, 0, 0}, 2, 40, 40);
    const auto faults = Run();
    EXPECT_FALSE(Has(faults, "contrast", "UI Root/SocketedStar")) << All(faults);
    EXPECT_FALSE(Has(faults, "contrast", "UI Root/SocketedStar/StarSocket")) << All(faults);
    EXPECT_TRUE(Has(faults, "contrast", "UI Root/EmptyStarSocket")) << All(faults);
}

// A banner slides over the top of the screen for a moment: the view's own title and a bar on the
// road lie under it as under a notification. Over a popup, behind its dimming shade, it covers
// what the player is reading. Without the caller's word the banner is any picture.
TEST_F(Audit, ABannerMayLieOverTheScreenButNotOverAPopup) {
    UI::LabelOn(UI::Child(root, "Title", {0, 400, 0}), 2, 40, "ZELVANA");
    GameObject* road = GameObject::Create("Road");
    Picture(road, "Bar", "Gold", {200, 440, 0}, 9, 100, 10);
    GameObject* popup = UI::PanelChild(root, "Popup", 5);
    Picture(popup, "Shade", "Navy", {}, 0, 640, 1136)->color.a = 0.5f;
    Picture(popup, "Window", "Window", {0, -150, 0}, 1, 400, 320);
    UI::LabelOn(UI::Child(popup, "Title", {0, -38, 0}), 2, 32, "REWARDS");
    popup->SetActive(false);
    GameObject* notifications = UI::PanelChild(root, "Notifications", 10);
    Picture(notifications, "Banner", "White", {0, 420, 0}, 0, 600, 40);
    Picture(notifications, "Low", "White", {0, -30, 0}, 0, 600, 30);
    AuditOptions options;
    options.isSignal = [](const GameObject* go) { return go->name() == "Bar"; };
    options.isBanner = [](const GameObject* go) { return go->name() == "Notifications"; };

    auto faults = Run(options);
    EXPECT_FALSE(Has(faults, "overlap", "UI Root/Title")) << All(faults);
    EXPECT_FALSE(Has(faults, "hud", "Road/Bar")) << All(faults);
    options.isBanner = nullptr;
    faults = Run(options);
    EXPECT_TRUE(Has(faults, "overlap", "UI Root/Title")) << All(faults);
    EXPECT_TRUE(Has(faults, "hud", "Road/Bar")) << All(faults);

    options.isBanner = [](const GameObject* go) { return go->name() == "Notifications"; };
    popup->SetActive(true);
    faults = Run(options);
    EXPECT_TRUE(Has(faults, "overlap", "Popup/Title")) << All(faults);
}

// Drawn at more than twice its pixels a picture shows them as steps, unless what shows of it is
// flat along each side it is stretched on: the navy ground is drawn at 40 x and passes, and so
// does the ramp stretched along its flat height; across its width at 4 x it steps.
TEST_F(Audit, APictureDrawnPastTwiceItsPixelsIsBlockyUnlessItIsFlatThatWay) {
    Picture(root, "Wide", "Ramp", {-200, 0, 0}, 2, 64, 16);
    Picture(root, "Tall", "Ramp", {0, 0, 0}, 2, 16, 160);
    Picture(root, "Twice", "Ramp", {200, 0, 0}, 2, 32, 32);
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "blocky", "UI Root/Wide")) << All(faults);
    EXPECT_FALSE(Has(faults, "blocky", "UI Root/Tall")) << All(faults);
    EXPECT_FALSE(Has(faults, "blocky", "UI Root/Twice")) << All(faults);
    EXPECT_FALSE(Has(faults, "blocky", "UI Root/Ground")) << All(faults);
}

// Nine-sliced, a picture keeps its corners and edges at their pixels' size and stretches what is
// flat along the way it stretches: the window passes at nearly three times its size, where drawn
// whole it steps; a ramp across its sliced middle still steps.
TEST_F(Audit, ANineSlicedPictureIsJudgedPieceByPiece) {
    Picture(root, "Whole", "Window", {0, 300, 0}, 2, 560, 400);
    Picture(root, "Sliced", "SlicedWindow", {0, -150, 0}, 2, 560, 400);
    Picture(root, "SlicedRamp", "SlicedRamp", {0, -450, 0}, 2, 64, 16);
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "blocky", "UI Root/Whole")) << All(faults);
    EXPECT_FALSE(Has(faults, "blocky", "UI Root/Sliced")) << All(faults);
    EXPECT_TRUE(Has(faults, "blocky", "UI Root/SlicedRamp")) << All(faults);
}

// A nine-sliced window's band is where it is drawn, at its pixels' height under the window's top
// edge: a title there is on it, one where the band would be were the window stretched whole is not.
TEST_F(Audit, ANineSlicedWindowsBandIsWhereItIsDrawn) {
    GameObject* on = UI::PanelChild(root, "On", 1);
    Picture(on, "Window", "SlicedWindow", {0, 250, 0}, 1, 400, 480);
    UI::LabelOn(UI::Child(on, "Title", {0, 250 + 240 - 24, 0}), 2, 20, "SHOP");
    GameObject* off = UI::PanelChild(root, "Off", 2);
    Picture(off, "Window", "SlicedWindow", {0, -290, 0}, 1, 400, 480);
    UI::LabelOn(UI::Child(off, "Title", {0, -290 + 240 - 72, 0}), 2, 20, "SHOP");
    const auto faults = Run();
    EXPECT_FALSE(Has(faults, "band", "On/Window")) << All(faults);
    EXPECT_TRUE(Has(faults, "band", "Off/Window")) << All(faults);
}

// A window whose art carries a header band needs its title on the band.
TEST_F(Audit, APopupsHeaderBandHasItsTitle) {
    GameObject* bare = UI::PanelChild(root, "Bare", 1);
    Picture(bare, "Window", "Window", {0, 250, 0}, 1, 400, 320);
    GameObject* titled = UI::PanelChild(root, "Titled", 2);
    Picture(titled, "Window", "Window", {0, -250, 0}, 1, 400, 320);
    UI::LabelOn(UI::Child(titled, "Title", {0, -138, 0}), 2, 32, "SHOP");
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "band", "Bare/Window")) << All(faults);
    EXPECT_FALSE(Has(faults, "band", "Titled/Window")) << All(faults);
}

// A button says what it does: a coin on it without the price beside it, or a plain plate without
// its label, does not; a plate whose art draws its symbol (a cross) does without words.
TEST_F(Audit, AButtonHasItsPriceOrLabel) {
    GameObject* unpriced = UI::MakeButton(root, "Unpriced", "Gold", {0, 300, 0}, 2, 200, 60);
    Picture(unpriced, "Icon_Coin", "Coin", {-70, 0, 0}, 4, 32, 32);
    GameObject* priced = UI::MakeButton(root, "Priced", "Gold", {0, 150, 0}, 2, 200, 60, "250");
    Picture(priced, "Icon_Coin", "Coin", {-70, 0, 0}, 4, 32, 32);
    GameObject* unlabelled = UI::MakeButton(root, "Unlabelled", "Gold", {0, 0, 0}, 2, 200, 60);
    GameObject* close = UI::MakeButton(root, "Close", "Cross", {0, -150, 0}, 2, 32, 32);
    for (GameObject* b : {unpriced, priced, unlabelled, close}) UI::OnClick(b, [] {});
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "bare", "UI Root/Unpriced")) << All(faults);
    EXPECT_TRUE(Has(faults, "bare", "UI Root/Unlabelled")) << All(faults);
    EXPECT_FALSE(Has(faults, "bare", "UI Root/Priced")) << All(faults);
    EXPECT_FALSE(Has(faults, "bare", "UI Root/Close")) << All(faults);
}

// A counter's plate with its figure left blank, and texts that show a stand-in value. A label
// the caller names blank on purpose passes, and so do a real count and a blank spare caption
// on a drawn symbol.
TEST_F(Audit, ALabelIsNotLeftEmptyOrShowingAPlaceholder) {
    GameObject* gold = UI::Child(root, "Gold", {-150, 400, 0});
    UI::SpriteOn(gold, "White", 2, 160, 44);
    Picture(gold, "Icon_Coin", "Coin", {-55, 0, 0}, 3, 32, 32);
    UI::LabelOn(UI::Child(gold, "Label", {20, 0, 0}), 3, 28)->color = {0, 0, 0, 1};
    GameObject* score = UI::Child(root, "Score", {150, 400, 0});
    UI::SpriteOn(score, "White", 2, 160, 44);
    engine::Label* blankScore = UI::LabelOn(UI::Child(score, "Label"), 3, 28);
    GameObject* symbol = UI::Child(root, "Symbol", {0, 250, 0});
    UI::SpriteOn(symbol, "Cross", 2, 32, 32);
    UI::LabelOn(UI::Child(symbol, "Caption"), 3, 20);
    const struct {
        const char* name;
        const char* text;
        bool stand_in;
    } texts[] = {
        {"Cards", "0/0", true},    {"Holes", "{0} coins", true}, {"Default", "Label", true},
        {"Count", "12/40", false}, {"Zero", "0", false},         {"Date", "1/10", false},
    };
    float y = 100;
    for (const auto& t : texts) UI::LabelOn(UI::Child(root, t.name, {0, y -= 70, 0}), 2, 28, t.text);

    AuditOptions options;
    options.blankOnPurpose = {blankScore};
    const auto faults = Run(options);
    EXPECT_TRUE(Has(faults, "empty", "UI Root/Gold/Label")) << All(faults);
    EXPECT_FALSE(Has(faults, "empty", "UI Root/Score/Label")) << All(faults);
    EXPECT_FALSE(Has(faults, "empty", "UI Root/Symbol/Caption")) << All(faults);
    for (const auto& t : texts)
        EXPECT_EQ(Has(faults, "placeholder", std::string("UI Root/") + t.name), t.stand_in) << t.text << "\n"
                                                                                            << All(faults);
    // without the caller's word, the blank score is a fault too
    EXPECT_TRUE(Has(Run(), "empty", "UI Root/Score/Label"));
}

// The road under the interface: a signal (a sign, a bar, a warning) half under the interface's
// counter, or under a car, is hidden; a car passing under the counter is not a fault, and a
// signal clear of both is not either.
TEST_F(Audit, TheRoadsSignalsStayClearOfTheInterfaceAndTheTraffic) {
    GameObject* road = GameObject::Create("Road");
    Picture(road, "Warning", "Coin", {-200, 400, 0}, 9, 32, 32);
    Picture(road, "Sign", "Gold", {100, 0, 0}, 9, 200, 40);
    Picture(road, "Car", "White", {100, 0, 0}, 10, 40, 80);
    Picture(road, "Bar", "Gold", {-200, -200, 0}, 9, 100, 10);
    Picture(road, "Traffic", "White", {150, 400, 0}, 3, 40, 80);
    GameObject* hud = UI::Child(root, "HUD");
    Picture(hud, "Counter", "Navy", {-200, 420, 0}, 20, 160, 40);
    Picture(hud, "Score", "Navy", {150, 420, 0}, 20, 160, 40);
    AuditOptions options;
    options.isSignal = [](const GameObject* go) { return go->name() != "Car" && go->name() != "Traffic"; };
    const auto faults = Run(options);
    EXPECT_TRUE(Has(faults, "hud", "Road/Warning")) << All(faults);
    EXPECT_TRUE(Has(faults, "hud", "Road/Sign")) << All(faults);
    EXPECT_FALSE(Has(faults, "hud", "Road/Bar")) << All(faults);
    EXPECT_FALSE(Has(faults, "hud", "Road/Traffic")) << All(faults);
    EXPECT_FALSE(Has(faults, "hud", "HUD/Score")) << All(faults);
}

// An icon half off the plate it sits on hangs over its edge; a notification badge set across its
// button's edge, a mark on a plate's corner and a crown on the middle of its top are meant so.
TEST_F(Audit, AnIconStaysOnThePlateItSitsOn) {
    GameObject* row = UI::Child(root, "Row", {0, 200, 0});
    UI::SpriteOn(row, "Gold", 2, 500, 100);
    Picture(row, "Star", "RimStar", {-100, -50, 0}, 3, 32, 32);
    Picture(row, "Crown", "RimStar", {0, 50, 0}, 3, 32, 32);
    GameObject* button = UI::Child(root, "Button", {0, -100, 0});
    UI::SpriteOn(button, "Gold", 2, 200, 80);
    Picture(button, "Badge", "Badge", {0, 40, 0}, 3, 32, 32);
    Picture(button, "Tick", "RimStar", {100, 40, 0}, 3, 32, 32);
    const auto faults = Run();
    EXPECT_TRUE(Has(faults, "edge", "Row/Star")) << All(faults);
    EXPECT_FALSE(Has(faults, "edge", "Row/Crown")) << All(faults);
    EXPECT_FALSE(Has(faults, "edge", "Button/Badge")) << All(faults);
    EXPECT_FALSE(Has(faults, "edge", "Button/Tick")) << All(faults);
}

}  // namespace
}  // namespace zvtest
