// The game scene's alert popup: a one-button alert or a confirm dialog with the player's answer.
// For now it shows its texts and buttons at once and hides at once; the slide in and out and the
// back-key handling come with the menu shell.
#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

class AlertPopupScript : public engine::Behaviour {
  public:
    using ConfirmCallback = std::function<void(bool)>;  // true for OK

    // scene data; each button carries a label among its children
    engine::Label* Title = nullptr;
    engine::Label* Message = nullptr;
    engine::GameObject* OkButton = nullptr;
    engine::GameObject* CancelButton = nullptr;

    std::function<void()> OnClosePopup;  // run on every close; kept until replaced

    void OnEnable() override;  // the two buttons' click handlers
    void OnDisable() override;

    // "OK" alone, centred; no answer is kept.
    void Show(const std::string& title, const std::string& message);
    // OK and, unless cancelText is empty, Cancel; the callback gets the answer.
    void ShowConfirmDialog(const std::string& title, const std::string& message, const std::string& okText,
                           const std::string& cancelText, ConfirmCallback callback);
    void OkButtonOnTap();
    void CancelButtonOnTap();
    void Hide();  // deactivates the popup, then OnClosePopup

    void SetPopup(const std::string& title, const std::string& message);
    void SetOkButtonText(const std::string& text);
    void SetCancelButtonText(const std::string& text);
    static void SetXPosition(engine::GameObject* go, float x);

    bool isShowing() const;
    bool hasAnswer() const { return static_cast<bool>(_ConfirmCallback); }

  private:
    ConfirmCallback _ConfirmCallback;
};
