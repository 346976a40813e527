/*
 * Fills the popup's texts and buttons for an alert or a question, shows it, and passes the
 * player's tap on as an answer. Both ways of showing it set the stored callback, so an answer
 * meant for an earlier question can't be given to a later popup. A tap runs that callback, if
 * there is one, and then hides the popup, which reports the close through OnClosePopup. Scene
 * references that are not set are skipped.
 */
#include "screens/alert_popup_script.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace {
// Takes the label the Button component names; only an object without a Button is searched for one
// among its children. Null when there is no object or no label.
engine::Label* LabelOf(engine::GameObject* button) {
    if (!button) return nullptr;
    auto* b = button->GetComponent<engine::Button>();
    return b ? b->label() : button->GetComponentInChildren<engine::Label>();
}
}  // namespace

void AlertPopupScript::OnEnable() {
    if (OkButton)
        if (auto* b = OkButton->GetComponent<engine::Button>())
            b->onClick.Add(this, [this] { OkButtonOnTap(); });
    if (CancelButton)
        if (auto* b = CancelButton->GetComponent<engine::Button>())
            b->onClick.Add(this, [this] { CancelButtonOnTap(); });
}

// Handlers are removed by owner, so the next enable doesn't add a second pair and answer one tap
// twice.
void AlertPopupScript::OnDisable() {
    for (engine::GameObject* go : {OkButton, CancelButton})
        if (go)
            if (auto* b = go->GetComponent<engine::Button>()) b->onClick.RemoveOwner(this);
}

void AlertPopupScript::Show(const std::string& title, const std::string& message) {
    gameObject()->SetActive(true);
    if (CancelButton) CancelButton->SetActive(false);
    if (OkButton) OkButton->SetActive(true);
    SetOkButtonText("OK");
    SetXPosition(OkButton, 0);
    SetPopup(title, message);
    _ConfirmCallback = nullptr;
}

void AlertPopupScript::ShowConfirmDialog(const std::string& title, const std::string& message,
                                         const std::string& okText, const std::string& cancelText,
                                         ConfirmCallback callback) {
    gameObject()->SetActive(true);
    if (OkButton) OkButton->SetActive(true);
    SetOkButtonText(okText);
    if (cancelText.empty()) {
        if (CancelButton) CancelButton->SetActive(false);
    } else {
        if (CancelButton) CancelButton->SetActive(true);
        SetCancelButtonText(cancelText);
        SetXPosition(OkButton, 120);
        SetXPosition(CancelButton, -120);
    }
    SetPopup(title, message);
    _ConfirmCallback = std::move(callback);
}

void AlertPopupScript::OkButtonOnTap() {
    // The answer runs before the hide.
    if (_ConfirmCallback) {
        // Runs from a copy: an answer that opens the popup again replaces _ConfirmCallback, which
        // would destroy the function while it runs.
        const ConfirmCallback answer = _ConfirmCallback;
        answer(true);
    }
    Hide();
}

void AlertPopupScript::CancelButtonOnTap() {
    if (_ConfirmCallback) {
        const ConfirmCallback answer = _ConfirmCallback;
        answer(false);
    }
    Hide();
}

void AlertPopupScript::Hide() {
    gameObject()->SetActive(false);
    // Comes after the deactivation, so isShowing() is already false when the handler starts.
    if (OnClosePopup) OnClosePopup();
}

void AlertPopupScript::SetPopup(const std::string& title, const std::string& message) {
    if (Title) Title->SetText(title);
    if (Message) Message->SetText(message);
}

void AlertPopupScript::SetOkButtonText(const std::string& text) {
    if (engine::Label* l = LabelOf(OkButton)) l->SetText(text);
}

void AlertPopupScript::SetCancelButtonText(const std::string& text) {
    if (engine::Label* l = LabelOf(CancelButton)) l->SetText(text);
}

void AlertPopupScript::SetXPosition(engine::GameObject* go, float x) {
    if (!go) return;
    // A reference to the transform's own position, so setting x moves the button and keeps y and
    // z.
    engine::Vector3& p = go->transform().localPosition;
    p.x = x;
}

bool AlertPopupScript::isShowing() const {
    return gameObject()->activeSelf();
}
