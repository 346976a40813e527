/*
 * Prepares and plays the evolution screen. InitEvoScreen restores the starting look, loads body
 * textures and names for the three stages, and then activates the object. A tap in START launches
 * StartEvoAnim, which takes the state through DOING to END while the drones meet and the evolved
 * one appears; a tap in END closes the screen and hands control to OnEvoDone. Scene parts left
 * null are skipped.
 */
#include "screens/garage/drone_evo_container.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "analytics/analytics_events.h"
#include "config/drone_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/utils.h"
#include "profile/drone_data.h"

namespace UI {

namespace {

const engine::ArtUse kStarArt(engine::ArtKind::Sprite, "UI",
                              {DroneEvoContainer::EMPTY_STAR, DroneEvoContainer::FILL_STAR}, __FILE__);
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Name(engine::Label* label, const std::optional<std::string>& name) {
    if (!label) return;
    std::string text = name.value_or("");
    // Cast to unsigned char because toupper is undefined for the negative values a plain char can
    // hold.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    label->SetPlainText(std::move(text));
}

void LogStep(int32_t step, const char* name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}
}  // namespace

void DroneEvoContainer::ResetEverything() {
    screenState = SCREEN_STATE::START;
    if (prevDroneParent) {
        // An earlier run has moved both drones to x = 0, so their places must be restored before
        // the screen is used again.
        prevDroneParent->transform().localPosition = startPos;
        prevDroneParent->SetActive(true);
    }
    if (nextDroneParent) {
        nextDroneParent->transform().localPosition = {-startPos.x, startPos.y, 0};
        nextDroneParent->SetActive(true);
    }
    Show(evoDroneParent, false);
    Show(godRays, false);
    if (particleEffect) {
        // Ends particles left over from an earlier run; StartEvoAnim switches the object on again.
        particleEffect->Stop();
        particleEffect->gameObject()->SetActive(false);
    }
    Show(tapEvoLabel, true);
    Show(evoInfoLabel, true);
    Show(tapToContinueLabel, false);
    for (const auto* row : {&prevStars, &nextStars, &evoStars})
        for (engine::Sprite* star : *row)
            if (star) star->spriteName = EMPTY_STAR;
}

// Puts one stage's texture on both halves of a body, with the config's slot choosing between the
// left and right file. On failure it logs and returns, leaving the halves as they were, and the
// screen still opens.
void DroneEvoContainer::ShowBody(const DataSchema::DroneData& drone, int32_t rarity, engine::UITexture* left,
                                 engine::UITexture* right) {
    std::string file;
    try {
        // Without a Config the texture is null too, so the early return also protects the
        // Config->slot read below.
        const auto texture = drone.Config ? drone.TextureData() : nullptr;
        if (!texture) {
            engine::Debug::LogError("[DroneEvoContainer] no textures for drone " + drone.Id());
            return;
        }
        file = drone.Config->slot == "left" ? texture->GetLeftTextureByRarity(rarity)
                                            : texture->GetRightTextureByRarity(rarity);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[DroneEvoContainer] no body texture for drone " + drone.Id() + ": " +
                                e.what());
        return;
    }
    const std::string path = Utils::StripExtensions(file);
    for (engine::UITexture* half : {left, right}) {
        if (!half) continue;
        half->SetTexturePath(path);
        // Comes after the path, because the size is taken from the texture just set.
        half->MakePixelPerfect();
    }
}

void DroneEvoContainer::InitEvoScreen(const DataSchema::DroneData& drone) {
    ResetEverything();
    // At least 2, so that the stage before is never below 1: rarity 4 shows bodies 3, 1 and 4,
    // while rarity 1 is treated as 2 and shows 1, 1 and 2.
    const int32_t c = std::max(drone.Rarity(), 2);
    // textures by 1-based rarity: the stage before, a fresh drone merged into it, the new stage
    ShowBody(drone, c - 1, prevDroneLeft, prevDroneRight);
    ShowBody(drone, 1, nextDroneLeft, nextDroneRight);
    ShowBody(drone, c, evoDroneLeft, evoDroneRight);
    Name(prevDroneName, drone.GetNameForEvo(c - 1));
    Name(nextDroneName, drone.GetNameForEvo(1));
    Name(evoDroneName, drone.Name());
    gameObject()->SetActive(true);
}

void DroneEvoContainer::OnPanelTapped() {
    switch (screenState) {
        case SCREEN_STATE::START:
            LogStep(44, "drone_tap_to_evolved");
            StartRoutine("StartEvoAnim", StartEvoAnim());
            break;
        case SCREEN_STATE::END: {
            LogStep(45, "drone_evolved");
            // Taken out of the member first, so it runs once and the callback may install a new
            // one.
            std::function<void()> done = std::exchange(OnEvoDone, nullptr);
            // Hidden before the callback runs; in the other order, a callback that reopened this
            // screen would see it closed again.
            gameObject()->SetActive(false);
            if (done) done();
            break;
        }
        case SCREEN_STATE::DOING:
            break;
    }
}

engine::Routine DroneEvoContainer::StartEvoAnim() {
    // Set before the first wait, so that a tap during the animation does not start a second run.
    screenState = SCREEN_STATE::DOING;
    Show(tapEvoLabel, false);
    Show(evoInfoLabel, false);
    if (prevDroneParent) engine::Tweens::LocalMoveX(prevDroneParent->transform(), 0, 0.5f);
    if (nextDroneParent) engine::Tweens::LocalMoveX(nextDroneParent->transform(), 0, 0.5f);
    // Slightly longer than the 0.5 s moves, so both drones have met at x = 0 before they are
    // hidden.
    co_await engine::Seconds(0.51f);
    Show(prevDroneParent, false);
    Show(nextDroneParent, false);
    Show(evoDroneParent, true);
    if (particleEffect) {
        // ResetEverything switched this object off, so it has to be active again before it plays.
        particleEffect->gameObject()->SetActive(true);
        particleEffect->Play();
    }
    if (evoDroneParent)
        engine::Tweens::PunchScale(evoDroneParent->transform(), {1.5f, 1.5f, 1.5f}, 0.7f, 10, 1);
    // Outlasts the 0.7 s punch, so the rays appear behind a drone that has come to rest.
    co_await engine::Seconds(0.71f);
    Show(godRays, true);
    co_await engine::Seconds(0.2f);
    Show(tapToContinueLabel, true);
    // Set last, about 0.51 + 0.71 + 0.2 = 1.42 s after the tap; until then no tap can close the
    // screen.
    screenState = SCREEN_STATE::END;
}

}  // namespace UI
