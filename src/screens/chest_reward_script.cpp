/*
 * Claims one chest reward when the button is tapped: the claim goes to the transaction queue and a
 * gacha record to the sync manager, and the claim's callback closes the panel and tells the
 * opener. Init has to come before the tap, which reads Item, Type and Source.
 */
#include "screens/chest_reward_script.h"

#include <memory>

#include "backend/kestrel_sync_manager.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "framework/game_manager.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"

void ChestRewardScript::Init(const Models::ChestRewardItem& item, ChestType type, GachaChestSource source) {
    Item = item;
    Type = type;
    Source = source;
}

void ChestRewardScript::OnEnable() {
    claiming_ = false;
    if (OpenButton) OpenButton->SetActive(true);
}

void ChestRewardScript::OpenButtonOnTap() {
    if (claiming_) return;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        // the reward stays unclaimed in the profile for the next menu start
        engine::Debug::LogError("[ChestRewardScript] no transaction queue: reward " + Item.unique_id +
                                " not claimed");
        // Still reports the end, so an opener waiting for OnClaimFinished carries on.
        ClaimDone();
        return;
    }
    claiming_ = true;
    if (OpenButton) OpenButton->SetActive(false);
    // The callback may outlive the panel; the handle then gives null and nothing is touched.
    const engine::Handle<ChestRewardScript> self(this);
    queue->QueueTransaction(std::make_shared<Transactions::ClaimRewardTransaction>(
        Item.Type, Item.Count, Item.RewardId, Item.unique_id,
        [self](bool) {
            if (ChestRewardScript* panel = self.get()) panel->ClaimDone();
        },
        Type));
    KestrelSyncManager::AddGachaSyncTask(Type, Item.Type, Item.Count, Source);
}

void ChestRewardScript::ClaimDone() {
    // Hidden first, so that an opener showing the panel again from OnClaimFinished isn't undone by
    // the hide.
    gameObject()->SetActive(false);
    if (OnClaimFinished) OnClaimFinished();
}
