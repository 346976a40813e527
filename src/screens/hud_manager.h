// The menu view manager: the one confirm dialog of the menus and the shop section asked for.
//
// Game code asks for a dialog or a shop section here; the menu screens draw what is pending and
// report the player's answer through AnswerDialog.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/behaviour.h"

class HUDManager : public engine::Behaviour {
public:
    using ConfirmCallback = std::function<void(bool)>;  // true for the confirm button

    // The dialog waiting for the player's answer.
    struct ConfirmDialog {
        std::string title;
        std::string message;
        std::string ok;
        std::string cancel;
        ConfirmCallback callback;
    };

    enum class ShopSection { none, coins, gems };

    static HUDManager* Instance() { return instance_; }

    // lifecycle
    void Awake() override;
    void OnDestroy() override;

    // dialog; a new dialog replaces a pending one, which is then answered with false
    void ShowConfirmDialog(const std::string& title, const std::string& message, const std::string& okText,
                           const std::string& cancelText, ConfirmCallback callback);
    void AnswerDialog(bool confirmed);  // logged and ignored when nothing is pending
    const std::optional<ConfirmDialog>& pendingDialog() const { return pendingDialog_; }

    // shop
    void OpenCoinsShop();
    void OpenGemsShop();
    ShopSection RequestedShopSection = ShopSection::none;

private:
    static inline HUDManager* instance_ = nullptr;
    std::optional<ConfirmDialog> pendingDialog_;
};
