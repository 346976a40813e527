/*
 * Runs one reusable dialog, as a plain message or as a question with a callback. Both ways of
 * opening pass through Opening, which cancels a pending hide, and then slide the window in from
 * the left. A tap goes to Answer, which hands the result to the callback and hides the window
 * unless the callback opened another dialog. Hide slides it out to the right, and HidePopup
 * deactivates the object after the slide.
 */
#include "screens/shell/alert_popup_script.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"

namespace {
engine::Label* LabelOf(engine::GameObject* button) {
    if (!button) return nullptr;
    auto* b = button->GetComponent<engine::Button>();
    return b ? b->label() : button->GetComponentInChildren<engine::Label>(true);
}

constexpr float kSlide = 800;  // off screen to either side
}  // namespace

void AlertPopupScript::OnEnable() {
    UI::OnClick(OkButton, this, [this] { OkButtonOnTap(); });
    UI::OnClick(CancelButton, this, [this] { CancelButtonOnTap(); });
}

void AlertPopupScript::OnDisable() {
    for (engine::GameObject* go : {OkButton, CancelButton}) UI::RemoveClicks(go, this);
    // A flag left over from a slide cut short would make isShowing false and Answer deaf at a
    // later activation.
    hiding_ = false;
}

void AlertPopupScript::SetBackKey(bool on) {
    if (!OkButton) return;
    if (auto* h = OkButton->GetComponent<BackKeyButtonHandler>()) h->SetEnabled(on);
}

void AlertPopupScript::Opening() {
    // A dialog opened while the last one slides out (or from inside its answer) must stay.
    StopRoutine("HidePopup");
    hiding_ = false;
    // Lets Answer notice a dialog opened from inside its own callback.
    ++shown_;
}

void AlertPopupScript::Show(const std::string& title, const std::string& message) {
    Opening();
    gameObject()->SetActive(true);
    if (CancelButton) CancelButton->SetActive(false);
    if (OkButton) OkButton->SetActive(true);
    SetOkButtonText("OK");
    SetXPosition(OkButton, 0);
    SetPopup(title, message);
    _ConfirmCallback = nullptr;
    confirm_ = false;
    // Only the plain message gives OK to the back key; a question keeps the handler off, so going
    // back does not confirm it.
    SetBackKey(true);
}

void AlertPopupScript::ShowConfirmDialog(const std::string& title, const std::string& message,
                                         const std::string& okText, const std::string& cancelText,
                                         ConfirmCallback callback) {
    // first, so that activating the popup never registers OK with the back key
    SetBackKey(false);
    Opening();
    gameObject()->SetActive(true);
    if (OkButton) OkButton->SetActive(true);
    SetOkButtonText(okText);
    if (cancelText.empty()) {
        if (CancelButton) CancelButton->SetActive(false);
    } else {
        if (CancelButton) CancelButton->SetActive(true);
        SetCancelButtonText(cancelText);
        // The buttons stand 240 units apart around the centre, OK on the right.
        SetXPosition(OkButton, 120);
        SetXPosition(CancelButton, -120);
    }
    SetPopup(title, message);
    _ConfirmCallback = std::move(callback);
    confirm_ = true;
}

void AlertPopupScript::OkButtonOnTap() { Answer(true); }

void AlertPopupScript::CancelButtonOnTap() { Answer(false); }

void AlertPopupScript::Answer(bool ok) {
    // A tap on the sliding-out window is not a second answer (a double purchase or reload).
    if (hiding_ || !gameObject()->activeInHierarchy()) return;
    // If shown_ is 4 here and the callback opens a dialog, Opening makes it 5, and hiding now
    // would close the new window.
    const int shownBefore = shown_;
    // taken out before it runs: one answer per dialog
    if (ConfirmCallback answer = std::exchange(_ConfirmCallback, nullptr)) answer(ok);
    if (shown_ == shownBefore) Hide();
}

void AlertPopupScript::Hide() {
    // With a parent inactive the slide would not be seen, so the object is just switched off.
    if (gameObject()->activeInHierarchy()) {
        hiding_ = true;
        if (Animation) {
            Animation->from = {0, 0, 0};
            Animation->to = {kSlide, 0, 0};
            Animation->ResetToBeginning();
            Animation->PlayForward();
        }
        StartRoutine("HidePopup", HidePopup());
    } else {
        gameObject()->SetActive(false);
    }
    // After an animated hide this runs as the slide begins, without waiting for HidePopup to
    // finish.
    if (OnClosePopup) OnClosePopup();
}

engine::Routine AlertPopupScript::HidePopup() {
    // Real time, so the dialog also closes while the run's time stands still; without a tween the
    // wait is 0 s.
    co_await engine::RealSeconds(Animation ? Animation->duration : 0);
    hiding_ = false;
    gameObject()->SetActive(false);
}

void AlertPopupScript::SetPopup(const std::string& title, const std::string& message) {
    if (Title) Title->SetText(title);
    if (Message) Message->SetText(message);
    if (Animation) {
        Animation->from = {-kSlide, 0, 0};
        Animation->to = {0, 0, 0};
        Animation->ResetToBeginning();
        Animation->PlayForward();
    }
}

void AlertPopupScript::SetOkButtonText(const std::string& text) {
    if (engine::Label* l = LabelOf(OkButton)) l->SetText(text);
}

void AlertPopupScript::SetCancelButtonText(const std::string& text) {
    if (engine::Label* l = LabelOf(CancelButton)) l->SetText(text);
}

void AlertPopupScript::SetXPosition(engine::GameObject* go, float x) {
    if (!go) return;
    engine::Vector3& p = go->transform().localPosition;
    p.x = x;
}

bool AlertPopupScript::hasCancelButton() const { return CancelButton && CancelButton->activeSelf(); }

// A window sliding out is still active but no longer counts.
bool AlertPopupScript::isShowing() const { return gameObject()->activeSelf() && !hiding_; }
