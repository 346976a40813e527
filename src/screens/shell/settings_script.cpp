/*
 * Runs the settings popup and builds its widgets. Each enable binds the controls' callbacks and
 * copies the stored settings onto the ticks and the slider; each disable unbinds them by owner. A
 * switch tap or a finished drag goes the other way: it writes to SettingsManager, saves, then
 * calls LoadSettings so the display follows the stored value. The build functions create the
 * widgets and fill the script's fields, which the handlers check for null, so a layout may leave
 * controls out.
 */
#include "screens/shell/settings_script.h"

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "framework/utils.h"
#include "platform/device.h"
#include "platform/numbers.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/zv_popup.h"
#include "zv_settings.h"

namespace UI {

namespace {
constexpr int kLogTaps = 10;

// Gives null for a null object as well as for one without a button, which lets Listen and Unlisten
// skip absent controls.
engine::Button* ButtonOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

// Binds the handler with this script as owner, the key Unlisten removes it by. The lambda captures
// go because the click itself passes no object.
void SettingsScript::Listen(engine::GameObject* go, void (SettingsScript::*tap)(engine::GameObject*)) {
    if (engine::Button* b = ButtonOf(go)) b->onClick.Add(this, [this, tap, go] { (this->*tap)(go); });
}

void SettingsScript::Unlisten(engine::GameObject* go) {
    if (engine::Button* b = ButtonOf(go)) b->onClick.RemoveOwner(this);
}

void SettingsScript::OnEnable() {
    Listen(SoundButton, &SettingsScript::SoundButtonOnTap);
    Listen(MusicButton, &SettingsScript::MusicButtonOnTap);
    Listen(SupportButton, &SettingsScript::SupportButtonOnTap);
    Listen(CloseButton, &SettingsScript::CloseTapped);
    if (VersionLabel) Listen(VersionLabel->gameObject(), &SettingsScript::VersionTapped);
    if (Sensitivity) Sensitivity->onDragFinished.Add(this, [this] { HandleOnDragFinished(); });
    LoadSettings();
    // the nickname already falls back to the stored one; typed text, never markup
    if (NickNameLabel) NickNameLabel->SetPlainText("Account ID : " + PlayerData::Nickname());
    // The count starts over at each enable, so all the taps that turn logging on must fall within
    // one showing of the popup.
    VersionTapCount = 0;
}

// Mirrors OnEnable. A control bound there but not released here could gather a second handler at
// the next showing, and two handlers on one switch would flip it and flip it straight back.
void SettingsScript::OnDisable() {
    for (engine::GameObject* go : {SoundButton, MusicButton, SupportButton, CloseButton}) Unlisten(go);
    if (VersionLabel) Unlisten(VersionLabel->gameObject());
    if (Sensitivity) Sensitivity->onDragFinished.RemoveOwner(this);
}

void SettingsScript::Start() {
    if (VersionLabel)
        VersionLabel->SetPlainText("ver " + Utils::AppVersion() + "(" +
                                   platform::FormatFloat(Utils::AppBuildNumber()) + ")");
}

void SettingsScript::LoadSettings() {
    if (SoundButtonTick) SoundButtonTick->SetActive(Managers::SettingsManager::Sound);
    if (MusicButtonTick) MusicButtonTick->SetActive(Managers::SettingsManager::Music);
    if (Sensitivity) Sensitivity->SetValue(Managers::SettingsManager::Sensitivity);
}

void SettingsScript::SoundButtonOnTap(engine::GameObject*) {
    Managers::SettingsManager::Sound = !Managers::SettingsManager::Sound;
    Managers::SettingsManager::Save();
    LoadSettings();
}

void SettingsScript::MusicButtonOnTap(engine::GameObject*) {
    Managers::SettingsManager::Music = !Managers::SettingsManager::Music;
    Managers::SettingsManager::Save();
    LoadSettings();
}

// Bound to the end of the drag rather than to each change of value, so one drag costs one save.
void SettingsScript::HandleOnDragFinished() {
    if (!Sensitivity) return;
    Managers::SettingsManager::Sensitivity = Sensitivity->value();
    Managers::SettingsManager::Save();
    LoadSettings();
}

// Decoded, the subject reads "Zelvana Support Request - " and the nickname. The body opens with
// two line breaks for the player's own text, then has "DeviceLog:", the nickname and "Version:"
// with the version, the last two on lines of their own.
std::string SettingsScript::SupportMailURL(const std::string& nickname, const std::string& version) {
    // The fixed parts come encoded already. The nickname and version are escaped here: raw, a
    // blank, "&" or a line break would cut the link short or make the opener refuse it.
    const std::string nick = platform::EscapeURL(nickname);
    return std::string("mailto:") + zv::settings::kSupportMail +
           "?subject=" + platform::EscapeURL("Zelvana Support Request") + "%20-%20" + nick +
           "&body=%0A%0ADeviceLog%3a%0A" + nick + "%0AVersion%3a" + platform::EscapeURL(version);
}

void SettingsScript::SupportButtonOnTap(engine::GameObject*) {
    platform::Device::OpenURL(SupportMailURL(PlayerData::Nickname(), Utils::AppVersion()));
}

// With a ZVPopup on the object, it stays active until the hide tween ends, so the handlers stay
// bound while the window shrinks.
void SettingsScript::CloseButtonOnTap() {
    ZVPopup::HideAndDeactivate(gameObject());
}

void SettingsScript::VersionOnTap() {
    Utils::LogError("***LOG ALREADY ENABLED***");  // written only while logging is on
    if (Utils::IsLogEnabled) return;
    // Taps one to nine only raise the count; the tenth makes it 10 and switches logging on. Later
    // taps return above, so the count goes no further.
    if (++VersionTapCount == kLogTaps) {
        Utils::IsLogEnabled = true;
        Utils::LogError("***LOG ENABLED***");
    }
}

// ---- layout

void BuildSettingsWidgets(engine::GameObject* window, SettingsScript* script, const float y) {
    // Makes one switch and hands its tick back through the pointer, so each call fills both a
    // button field and a tick field of the script. The tick is at depth 5 to lie over the button
    // at 3.
    auto toggle = [window, y](const std::string& name, const std::string& sprite, float x,
                              const std::string& text, engine::GameObject** tick) {
        engine::GameObject* b = MakeButton(window, name, sprite, {x, y, 0}, 3, 96, 96);
        LabelOn(Child(b, "Caption", {0, -72, 0}), 3, 24, text);
        *tick = Child(b, "Tick", {34, 34, 0});
        SpriteOn(*tick, ZV_UI("Icon_Tick"), 5, 40, 40);
        return b;
    };
    script->SoundButton =
        toggle("SoundButton", ZV_UI("Button_Sound"), -100, "SOUND", &script->SoundButtonTick);
    script->MusicButton =
        toggle("MusicButton", ZV_UI("Button_Music"), 100, "MUSIC", &script->MusicButtonTick);

    // the steering sensitivity: a track the finger drags along, filled up to the value
    LabelOn(Child(window, "SensitivityTitle", {0, y - 140, 0}), 3, 24, "SENSITIVITY");
    engine::GameObject* slider = Child(window, "Sensitivity", {0, y - 190, 0});
    engine::Sprite* back = SpriteOn(slider, ZV_UI("Slider_Back"), 3, 400, 32);
    engine::Sprite* fill = SpriteOn(Child(slider, "Fill"), ZV_UI("Slider_Fill"), 4, 400, 32);
    fill->type = engine::Sprite::Type::Filled;
    script->Sensitivity = slider->AddComponent<engine::Slider>();
    script->Sensitivity->foregroundWidget = engine::Handle<engine::Widget>(fill);
    script->Sensitivity->backgroundWidget = engine::Handle<engine::Widget>(back);
    // the thumb rides on the fill's end
    engine::GameObject* thumb = Child(slider, "Thumb");
    SpriteOn(thumb, ZV_UI("Slider_Thumb"), 5, 48, 48);
    engine::Slider* bar = script->Sensitivity;
    // The track is 400 wide and centred on the slider, so the value is shifted by half before
    // scaling: 0 puts the thumb at -200, 0.5 at 0 and 1 at 200. A change of the track's width must
    // be repeated here.
    bar->onChange.Add(bar, [bar, thumb] {
        thumb->transform().localPosition = {(bar->value() - 0.5f) * 400, 0, 0};
    });
    // The collider is added before ResizeCollider so that there is one to fit to the track.
    slider->AddComponent<engine::BoxCollider>();
    back->autoResizeBoxCollider = true;
    back->ResizeCollider();
}

// The popup must already have a child named "Window". The script's fields are filled only after it
// is added, so the taps are bound by an OnEnable that runs once this function is done.
SettingsScript* BuildSettingsPopup(engine::GameObject* popup) {
    engine::GameObject* window = popup->FindChild("Window");
    auto* script = popup->AddComponent<SettingsScript>();
    LabelOn(Child(window, "Title", {0, 330, 0}), 3, 40, "SETTINGS");
    script->CloseButton = MakeButton(window, "CloseButton", ZV_UI("Button_Close"), {240, 340, 0}, 3, 64, 64);
    AddBackKey(script->CloseButton);

    // With y at 180 the switches sit at 180, the sensitivity title at 40 and the slider at -10,
    // which leaves the space from -110 down to the labels and the support button.
    BuildSettingsWidgets(window, script, 180);

    script->NickNameLabel = LabelOn(Child(window, "NickNameLabel", {0, -110, 0}), 3, 24);
    engine::GameObject* version = Child(window, "VersionLabel", {0, -160, 0});
    script->VersionLabel = LabelOn(version, 3, 22);
    script->VersionLabel->SetDimensions(300, 40);
    version->layer = engine::UILayer;
    version->AddComponent<engine::BoxCollider>();
    script->VersionLabel->autoResizeBoxCollider = true;
    script->VersionLabel->ResizeCollider();
    // Listen looks for a Button on the label's own object; without this one the version taps would
    // be skipped.
    version->AddComponent<engine::Button>();
    script->SupportButton =
        MakeButton(window, "SupportButton", ZV_UI("Button_Support"), {0, -270, 0}, 3, 300, 80, "SUPPORT");
    return script;
}

}  // namespace UI
