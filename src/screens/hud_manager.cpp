/*
 * Keeps the single pending confirm dialog and the last shop section asked for. ShowConfirmDialog
 * stores a dialog, and AnswerDialog takes it out and runs its callback, so a callback runs at most
 * once.
 */
#include "screens/hud_manager.h"

#include <utility>

#include "engine/log.h"

void HUDManager::Awake() {
    if (instance_ && instance_ != this) engine::Debug::LogWarning("HUDManager: a second menu view manager takes over");
    instance_ = this;
}

void HUDManager::OnDestroy() {
    // After a takeover the older manager must not clear the pointer to the newer one.
    if (instance_ == this) instance_ = nullptr;
}

void HUDManager::ShowConfirmDialog(const std::string& title, const std::string& message, const std::string& okText,
                                   const std::string& cancelText, ConfirmCallback callback) {
    // only one dialog shows at a time; the one it covers counts as dismissed
    std::optional<ConfirmDialog> covered = std::exchange(
        pendingDialog_, ConfirmDialog{title, message, okText, cancelText, std::move(callback)});
    // Runs once the new dialog is stored, so a callback that asks for another dialog covers the
    // new one in the normal way.
    if (covered && covered->callback) covered->callback(false);
}

void HUDManager::AnswerDialog(bool confirmed) {
    if (!pendingDialog_) {
        engine::Debug::LogWarning("HUDManager: an answer came with no dialog open");
        return;
    }
    // cleared before the callback, which may open the next dialog
    ConfirmDialog answered = std::move(*pendingDialog_);
    pendingDialog_.reset();
    if (answered.callback) answered.callback(confirmed);
}

void HUDManager::OpenCoinsShop() { RequestedShopSection = ShopSection::coins; }

void HUDManager::OpenGemsShop() { RequestedShopSection = ShopSection::gems; }
