// The settings popup and the small widgets: the switches and the slider stored at once, the
// account id, the hidden logging switch, the escaped support mail, the avatar choice, the safe
// area fit and the version labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/atlas.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "screens/menu/avatar_selection_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/application_version.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/safe_area_adjust.h"
#include "screens/shell/settings_script.h"
#include "support/fake_device.h"
#include "support/menu_fixture.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

using Managers::SettingsManager;
using UI::SettingsScript;

// Starts each test in the loaded, idle menu with the settings popup still closed. The helpers find
// the popup through the menu's container and open it by its button, as a player would; the tests
// then tap its widgets and compare three places: the static settings, what the popup shows, and
// the text in the store.
class Settings : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A fatal failure in here ends SetUp, and gtest then skips the test's body, so no test
        // goes on to use a menu that did not load.
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
    }
    void TearDown() override {
        Utils::IsLogEnabled = false;  // the switch lasts for the process
        MenuFixture::TearDown();
    }
    // Null if the main container is not the menu script. popup() goes through it without a check,
    // so both are for use once the menu has loaded.
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    static SettingsScript* popup() { return menu()->SettingsContainer->GetComponent<SettingsScript>(); }
    // Holds an ASSERT, which only leaves this function; callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well. The 40 steps let the popup reach its full size, so that later taps land on
    // widgets at rest.
    void Open() {
        Click(menu()->SettingsButton);
        ASSERT_TRUE(popup()->gameObject()->activeInHierarchy());
        Step(40);  // scaled in
    }
    // Switches the popup off directly, with no scale-out to wait for. It also works on a popup
    // that is not open yet, as in the first row of the account id table.
    void Reopen() {
        popup()->gameObject()->SetActive(false);
        Step();
        Open();
    }
    // An absent key reads as an empty string, so a search in it fails with a plain mismatch.
    static std::string StoredSettings() { return Store().GetString(LocalStoreKey::Settings).value_or(""); }
};

TEST_F(Settings, SoundAndMusicTicksFollowAndStore) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SettingsScript* s = popup();
    EXPECT_TRUE(s->SoundButtonTick->activeSelf());
    EXPECT_TRUE(s->MusicButtonTick->activeSelf());
    // The state expected after each tap, not a state to set. The rows build on each other from
    // both switches on, and pass through all four pairs: off and on, both off, on and off, both
    // on. A tap that moved the other switch too would fail in its row.
    struct Tap {
        engine::GameObject* button;
        bool sound, music;
    };
    for (const Tap& t : std::vector<Tap>{{s->SoundButton, false, true},
                                         {s->MusicButton, false, false},
                                         {s->SoundButton, true, false},
                                         {s->MusicButton, true, true}}) {
        TapAt(t.button);
        EXPECT_EQ(SettingsManager::Sound, t.sound);
        EXPECT_EQ(SettingsManager::Music, t.music);
        EXPECT_EQ(s->SoundButtonTick->activeSelf(), t.sound);
        EXPECT_EQ(s->MusicButtonTick->activeSelf(), t.music);
        // The test never calls Save itself, so finding the new value here shows that the tap
        // stored it. The value follows the key with no space, as the store writes it.
        EXPECT_NE(StoredSettings().find(std::string("\"sound\":") + (t.sound ? "true" : "false")),
                  std::string::npos)
            << StoredSettings();
    }
}

TEST_F(Settings, ASliderDragStoresSensitivity) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FLOAT_EQ(popup()->Sensitivity->value(), SettingsManager::Sensitivity) << "loaded when shown";
    // The middle of the track stands for 0.5. The number may be off by 0.01, but the stored text
    // must begin with 0.5: 0.503 passes both checks, while 0.498 would pass the first and fail the
    // second.
    TapAt(popup()->Sensitivity->gameObject());  // pressed and let go at the middle of the track
    EXPECT_NEAR(SettingsManager::Sensitivity, 0.5f, 0.01f);
    EXPECT_NE(StoredSettings().find("\"sensitivity\":0.5"), std::string::npos) << StoredSettings();
}

TEST_F(Settings, AccountIdTable) {
    struct Case {
        std::string nickname, shown;
    };
    // An empty nickname stands for a deleted key, not for a stored empty string. The colour code
    // in the last row must come through as typed, neither stripped nor escaped.
    for (const Case& c : std::vector<Case>{{"", "Account ID : "},
                                           {"Ann", "Account ID : Ann"},
                                           {"[ff0000]Red", "Account ID : [ff0000]Red"}}) {
        SCOPED_TRACE(c.nickname);
        if (c.nickname.empty())
            Store().DeleteKey(LocalStoreKey::PlayerNickname);
        else
            PlayerData::SetNickname(c.nickname);
        // The label is filled in when the popup opens, so each row closes and opens it again after
        // changing the nickname.
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_EQ(popup()->NickNameLabel->text(), c.shown);
    }
}

TEST_F(Settings, VersionTapsTable) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(popup()->VersionLabel->text(),
              "ver " + Utils::AppVersion() + "(" + std::string(platform::Device::AppBuildNumber) + ")");
    // Each tap goes to the label's place on the screen, so the popup has to be open and at rest
    // when this is called.
    auto taps = [this](int n) {
        for (int i = 0; i < n; ++i) TapAt(popup()->VersionLabel->gameObject());
    };
    // Nine taps and one after reopening make ten in all, but not ten in one opening, so logging
    // stays off.
    taps(9);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    taps(1);
    EXPECT_FALSE(Utils::IsLogEnabled) << "the count restarts with each opening";
    EXPECT_FALSE(log_->ContainsError("***LOG ALREADY ENABLED***"));

    ASSERT_NO_FATAL_FAILURE(Reopen());
    // The tenth tap turns logging on and reports just that; the eleventh finds it on and reports
    // the other message. Both are looked up among the logged errors, and the second is checked to
    // be absent first, so that its later presence belongs to the eleventh tap.
    taps(10);
    EXPECT_TRUE(Utils::IsLogEnabled);
    EXPECT_TRUE(log_->ContainsError("***LOG ENABLED***"));
    EXPECT_FALSE(log_->ContainsError("***LOG ALREADY ENABLED***"));
    taps(1);
    EXPECT_TRUE(log_->ContainsError("***LOG ALREADY ENABLED***"));
}

TEST_F(Settings, TheSupportMailIsEscaped) {
    // Holds the characters that would break a mail link: the space becomes %20, the ampersand %26
    // and the newline %0A. A bare ampersand would end the subject and begin a new field.
    PlayerData::SetNickname("Ann & Bob\n");
    ASSERT_NO_FATAL_FAILURE(Open());
    TapAt(popup()->SupportButton);
    // The version differs between builds, so the expected text escapes the current one. The rest
    // is spelled out by hand, down to the small a in %3a, because the comparison minds the case of
    // the digits.
    const std::string version = platform::EscapeURL(Utils::AppVersion());
    ASSERT_EQ(device_->openedURLs.size(), 1u) << "the opener accepted it";
    EXPECT_EQ(device_->openedURLs[0], std::string("mailto:") + zv::settings::kSupportMail +
                                          "?subject=Zelvana%20Support%20Request%20-%20Ann%20%26%20Bob%0A"
                                          "&body=%0A%0ADeviceLog%3a%0AAnn%20%26%20Bob%0A%0AVersion%3a" +
                                          version);
}

TEST_F(Settings, CloseScalesOutAndHides) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The tap only starts the closing: the object stays active while it shrinks and is switched
    // off within the 40 steps that follow.
    TapAt(popup()->CloseButton);
    EXPECT_TRUE(popup()->gameObject()->activeSelf()) << "scaling out";
    Step(40);
    EXPECT_FALSE(popup()->gameObject()->activeSelf());
}

// ---- avatars

class AvatarChoice : public Settings {
  protected:
    static UI::AvatarSelectionScript* picker() {
        return menu()->AvatarSelectionContainer->GetComponent<UI::AvatarSelectionScript>();
    }
    // The ticks in list order, one for each picture. Comparing the whole list shows both that the
    // right one is marked and that no other is.
    static std::vector<bool> Marks() {
        std::vector<bool> out;
        for (auto* item : picker()->Avatars) out.push_back(item->Tick->activeSelf());
        return out;
    }
};

TEST_F(AvatarChoice, PickingAnAvatarMarksOneAndSaves) {
    // the atlas is game data: three pictures, in the atlas's order
    picker()->AvatarAtlas = engine::Atlas::Parse(
        "Avatars", "texture Atlases/Avatars 64 64\nsprite 1 0 0 16 16\nsprite 10 16 0 16 16\nsprite 2 32 0 16 16\n");
    // Sprite "10" is the second in the atlas, so the second mark is expected. The objects are
    // numbered by place and the pictures named by sprite: Avatar_2 shows "10" and Avatar_3 shows
    // "2".
    PlayerData::SetAvatar("10");
    menu()->PlayerAvatarOnTap();
    Step(40);
    ASSERT_EQ(picker()->Avatars.size(), 3u);
    std::vector<std::string> names, sprites;
    for (auto* item : picker()->Avatars) {
        names.push_back(item->gameObject()->name());
        sprites.push_back(item->Icon->spriteName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Avatar_1", "Avatar_2", "Avatar_3"}));
    EXPECT_EQ(sprites, (std::vector<std::string>{"1", "10", "2"}));
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));

    // Drops any save noted so far, the one from the setup above included, so that Saved() further
    // down speaks for the tap alone.
    ForgetSave();
    TapAt(picker()->Avatars[2]->gameObject()->FindChild("Button"));
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(PlayerData::Avatar(), "2");
    EXPECT_TRUE(Saved());
    EXPECT_EQ(menu()->PlayerAvatar->spriteName, "2") << "the menu's picture at once";

    // Closes at once: the check follows with no step between, unlike the settings popup, which
    // scales out first.
    TapAt(picker()->OkButton);
    EXPECT_FALSE(picker()->gameObject()->activeSelf());
}

// The shipped pictures are more than the window holds: they start at its top under the title,
// the rest clipped away and out of reach, and a drag brings the last row in to be picked.
TEST_F(AvatarChoice, MorePicturesThanTheWindowHoldsScrollAndTheLastCanBePicked) {
    menu()->PlayerAvatarOnTap();
    Step(40);
    const auto& items = picker()->Avatars;
    ASSERT_GT(items.size(), 20u);
    engine::GameObject* list = picker()->gameObject()->FindChild("Window")->FindChild("List");
    ASSERT_NE(list, nullptr);
    // Taken once, before the drag: the pictures move and the window they are clipped to stays. A
    // picture counts as inside when its middle is.
    const engine::Rect window = list->GetComponent<engine::Panel>()->worldClipRect();
    auto inside = [&window](const engine::GameObject* go) {
        return window.Contains(ScreenOfWidget(go));
    };
    engine::GameObject* first = items.front()->gameObject()->FindChild("Button");
    engine::GameObject* last = items.back()->gameObject()->FindChild("Button");
    EXPECT_TRUE(inside(first));
    // The title's middle less 20 is taken as its lower edge, and the first picture's middle plus
    // 50 as its upper one, so the two may not overlap.
    const float titleBottom = picker()->gameObject()->FindChild("Window/Title")->transform().position().y - 20;
    EXPECT_LT(first->transform().position().y + 50, titleBottom) << "the first row under the title";
    EXPECT_FALSE(inside(last));
    EXPECT_NE(engine::UISystem::Get().Raycast(ScreenOfWidget(last)), last) << "a clipped picture takes no tap";

    // drag the pictures up by more than the hidden rows, then let the list settle
    const engine::Vector2 from = ScreenOfWidget(first);
    FingerDown(3, from);
    Step();
    // Thirty moves of 20 pixels, one in each frame, carry the finger 600 pixels up. The steps
    // between let the list follow the finger as a drag and not as a single jump.
    for (int i = 1; i <= 30; ++i) {
        FingerMove(3, {from.x, from.y + 20.0f * i});
        Step();
    }
    FingerUp(3);
    Step(60);
    ASSERT_TRUE(inside(last)) << "the last row scrolled into the window";
    // A point 45 below the last picture's middle must be inside too, so the row is in view almost
    // to its lower edge and not just by half.
    EXPECT_TRUE(window.Contains({ScreenOfWidget(last).x, ScreenOfWidget(last).y - 45}))
        << "the list springs back no further than its end";

    TapAt(last);
    EXPECT_EQ(PlayerData::Avatar(), items.back()->spriteName());
}

// ---- small widgets

using Widgets = MenuFixture;

TEST_F(Widgets, SafeAreaTable) {
    // The offset of the safe area is taken off one side, and the middle moves by half of it. With
    // 100 px at half a unit each, the height is 1136 - 50 = 1086 and the middle goes down to -25;
    // 60 px from the side give 640 - 30 = 610 and -15. An empty rectangle counts as the whole
    // screen.
    struct Case {
        int w, h;
        engine::Rect safe;
        engine::Vector2 size, position;
    };
    // 1280 x 2272 is twice the virtual screen: a pixel is half a unit
    const std::vector<Case> cases = {
        {640, 1136, {0, 0, 0, 0}, {640, 1136}, {0, 0}},
        {1280, 2272, {0, 0, 1280, 2272}, {640, 1136}, {0, 0}},
        {1280, 2272, {0, 100, 1280, 2272}, {640, 1086}, {0, -25}},
        // the units per pixel come from the safe height: 1136 / 2072
        {1280, 2272, {0, 100, 1280, 2072}, {640, 1081}, {0, -27.413f}},
        {1280, 2272, {60, 0, 1160, 2272}, {610, 1136}, {-15, 0}},
    };
    // One root serves all the rows, but each row adds a new object under it, so no fit starts from
    // the size left by another.
    auto* root = engine::GameObject::Create("Root")->AddComponent<engine::UIRoot>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " safe y " + std::to_string(c.safe.y));
        engine::Screen::SetSize(c.w, c.h);
        engine::Screen::SetSafeArea(c.safe);
        engine::GameObject* go = engine::GameObject::Create("Fitted", root->gameObject());
        auto* widget = go->AddComponent<engine::Widget>();
        go->AddComponent<UI::SafeAreaAdjust>()->root = root;
        Step();
        // Sizes are whole units: in the fourth row 100 px are 54.826 units, and the 1081.17 that
        // remain become 1081. The position keeps its fraction, half of 54.826.
        EXPECT_EQ(widget->width(), static_cast<int>(c.size.x));
        EXPECT_EQ(widget->height(), static_cast<int>(c.size.y));
        EXPECT_NEAR(go->transform().localPosition.x, c.position.x, 0.001f);
        EXPECT_NEAR(go->transform().localPosition.y, c.position.y, 0.001f);
    }
    // Size and safe area are static, so the 640 by 1136 screen is put back for the tests that
    // follow.
    engine::Screen::SetSize(640, 1136);
    engine::Screen::SetSafeArea({});

    auto* lone = engine::GameObject::Create("NoRoot")->AddComponent<UI::SafeAreaAdjust>();
    Step();
    EXPECT_TRUE(log_->ContainsError("[SafeAreaAdjust] NoRoot has no interface root"));
    (void)lone;
}

TEST_F(Widgets, PinnedBarsFollowTheFittedFramesEdges) {
    // twice the virtual screen, the safe area 60 px in from the side and 100 px from the edge: the
    // frame is 610 x 1086 units, its middle at (-15, -25)
    engine::Screen::SetSize(1280, 2272);
    engine::Screen::SetSafeArea({60, 100, 1160, 2272});
    auto* root = engine::GameObject::Create("Root")->AddComponent<engine::UIRoot>();
    engine::GameObject* frame = UI::SafeAreaFrame(root->gameObject(), root, "Safe");
    engine::GameObject* top = UI::PinToEdge(frame, "Top", UI::SafeAreaEdge::Edge::Top, 50);
    // The distance is counted from the edge inwards: 568 - 50 = 518 for the top bar and -568 + 128
    // = -440 for this one, whose last argument moves it 10 to the side.
    engine::GameObject* bottom = UI::PinToEdge(frame, "Bottom", UI::SafeAreaEdge::Edge::Bottom, 128, 10);
    // before the fit they sit as on a full screen
    EXPECT_FLOAT_EQ(top->transform().localPosition.y, 518);
    EXPECT_FLOAT_EQ(bottom->transform().localPosition.y, -440);
    Step();
    // The bars are children of the frame, so their own positions leave out its shift. Top: 543 -
    // 50 = 493 in the frame, and 493 - 25 = 468 in the root. Bottom: -543 + 128 - 25 = -440, the
    // same as before the fit, as the frame's lower edge has not moved.
    auto inRoot = [&frame](const engine::GameObject* go) {
        return frame->transform().localPosition + go->transform().localPosition;
    };
    EXPECT_EQ(frame->GetComponent<engine::Widget>()->height(), 1086);
    EXPECT_NEAR(inRoot(top).y, 568 - 50 - 50, 0.001f);  // the top edge came down by the offset
    EXPECT_NEAR(inRoot(top).x, -15, 0.001f);
    EXPECT_NEAR(inRoot(bottom).y, -440, 0.001f);
    EXPECT_NEAR(inRoot(bottom).x, -5, 0.001f);
    engine::Screen::SetSize(640, 1136);
    engine::Screen::SetSafeArea({});

    // a pin without a frame above it stays where it is, and says so
    engine::GameObject* lone = engine::GameObject::Create("Lone");
    lone->transform().localPosition = {1, 2, 0};
    lone->AddComponent<UI::SafeAreaEdge>();
    Step();
    EXPECT_EQ(lone->transform().localPosition, engine::Vector3(1, 2, 0));
    EXPECT_TRUE(log_->ContainsError("[SafeAreaEdge] Lone has no frame above it"));
}

TEST_F(Widgets, TheMenusTopBarAndShopButtonKeepToTheSafeArea) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    const auto* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    // The pin may sit on the object itself or on a parent, since the search goes upwards from it.
    for (const engine::GameObject* go : {hud()->GemsButton, hud()->BackButtonContainer, menu->ChestsButton}) {
        SCOPED_TRACE(go->name());
        EXPECT_NE(go->GetComponentInParent<UI::SafeAreaEdge>(), nullptr);
    }
    // the full safe area of the desktop leaves them where the layout put them (screen pixels)
    EXPECT_FLOAT_EQ(hud()->GemsButton->transform().position().y, 1136 - 50);
    // Screen pixels count from the bottom, so the middle is at 568 and a bar 440 below it at 128.
    EXPECT_FLOAT_EQ(menu->ChestsButton->transform().position().y, 568 - 440);
}

TEST_F(Widgets, VersionLabelsRead) {
    engine::GameObject* go = engine::GameObject::Create("Version");
    auto* label = go->AddComponent<engine::Label>();
    // Writes to the label on its own object, which is why the label is added first; the text is
    // read after one step.
    go->AddComponent<Utils::ApplicationVersion>();
    Step();
    EXPECT_EQ(label->text(), "Ver: " + Utils::AppVersion());
}

}  // namespace
}  // namespace zvtest
