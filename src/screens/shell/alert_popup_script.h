// The shared alert popup: a one-button alert or a confirm dialog with the player's answer,
// sliding in from the left and out to the right.
#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Label;
class TweenPosition;
}  // namespace engine

class AlertPopupScript : public engine::Behaviour {
  public:
    using ConfirmCallback = std::function<void(bool)>;  // true for OK

    // scene data; each button carries a label among its children
    engine::Label* Title = nullptr;
    engine::Label* Message = nullptr;
    engine::GameObject* OkButton = nullptr;  // carries the back-key handler for alerts
    engine::GameObject* CancelButton = nullptr;
    engine::TweenPosition* Animation = nullptr;  // the window's slide; its duration is the hide's wait

    std::function<void()> OnClosePopup;  // run on every close; kept until replaced

    void OnEnable() override;  // the two buttons' click handlers
    void OnDisable() override;

    // "OK" alone, centred; no answer is kept; the back key presses OK.
    void Show(const std::string& title, const std::string& message);
    // OK and, unless cancelText is empty, Cancel; the callback gets the answer. A dialog still
    // open is replaced unanswered.
    void ShowConfirmDialog(const std::string& title, const std::string& message, const std::string& okText,
                           const std::string& cancelText, ConfirmCallback callback);
    void OkButtonOnTap();
    void CancelButtonOnTap();
    void Hide();  // slides out, then deactivates; OnClosePopup runs at once

    void SetPopup(const std::string& title, const std::string& message);  // texts and the slide in
    void SetOkButtonText(const std::string& text);
    void SetCancelButtonText(const std::string& text);
    static void SetXPosition(engine::GameObject* go, float x);

    bool isShowing() const;  // active and not sliding out
    bool hasAnswer() const { return static_cast<bool>(_ConfirmCallback); }
    bool isConfirmDialog() const { return confirm_; }  // the last one opened asks a question
    bool hasCancelButton() const;                       // its Cancel is shown

  private:
    void Answer(bool ok);
    void Opening();  // a new dialog: any pending hide is called off
    void SetBackKey(bool on);
    engine::Routine HidePopup();

    ConfirmCallback _ConfirmCallback;
    bool hiding_ = false;
    bool confirm_ = false;
    int shown_ = 0;  // dialogs opened; an answer that opens another skips its own hide
};
