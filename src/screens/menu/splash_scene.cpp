#include "screens/menu/splash_scene.h"

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "screens/menu/splash_script.h"
#include "screens/shell/application_version.h"
#include "screens/shell/menu_widgets.h"

namespace SplashScene {

namespace {
constexpr int kW = 640, kH = 1136;
constexpr int kBarW = 440, kBarH = 28;
constexpr float kCarSeconds = 1.5f;  // shorter than the bar, so the bar decides when the menu opens
}  // namespace

SplashScript* BuildContent() {
    using UI::Child;
    using UI::SpriteOn;
    engine::GameObject* ui = engine::GameObject::Create("Splash UI Root");
    ui->AddComponent<engine::UIRoot>();
    SpriteOn(Child(ui, "Background"), ZV_UI("Background_Splash"), 0, kW, kH);
    UI::LabelOn(Child(ui, "Logo", {0, 330, 0}), 2, 72, "ZELVANA");

    engine::GameObject* car = Child(ui, "Car", {0, 40, 0});
    SpriteOn(car, ZV_UI("Splash_Car"), 1, 360, 200);
    auto* grow = car->AddComponent<engine::TweenScale>();
    grow->from = {0.6f, 0.6f, 1};
    grow->to = {1, 1, 1};
    grow->duration = kCarSeconds;
    grow->style = engine::Tweener::Style::Once;

    engine::GameObject* barGo = Child(ui, "LoadingProgressBar", {0, -360, 0});
    SpriteOn(barGo, ZV_UI("ProgressBar_Back"), 1, kBarW + 8, kBarH + 8);
    engine::Sprite* fill = SpriteOn(Child(barGo, "Foreground"), ZV_UI("ProgressBar_Fill"), 2, kBarW, kBarH);
    fill->type = engine::Sprite::Type::Filled;
    auto* bar = barGo->AddComponent<engine::ProgressBar>();
    bar->foregroundWidget = fill;
    bar->SetValue(0);

    // the version in the lower corner
    engine::GameObject* version = Child(ui, "Version", {230, -kH / 2.0f + 30, 0});
    UI::LabelOn(version, 2, 20)->color = {0.8f, 0.82f, 0.9f, 1};
    version->AddComponent<Utils::ApplicationVersion>();

    auto* splash = ui->AddComponent<SplashScript>();
    splash->LoadingProgressBar = bar;
    splash->CarScaleAnimation = grow;
    // the menu's large pictures are decoded and made ready to draw while the splash waits, not in
    // the menu's first frames
    UI::PrepareScreenPictures();
    return splash;
}

}  // namespace SplashScene
