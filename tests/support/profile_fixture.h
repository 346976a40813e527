// Test fixture for a loaded player profile: the statics the profile, its managers and the boot
// touch are reset around each test, a scripted web transport answers every send with 200 "ok",
// and the managers a test needs are added one by one (upload queue, menu dialogs, transaction
// queue with or without the application manager).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/kestrel_sync_manager.h"
#include "framework/local_storage.h"
#include "platform/json_dict.h"
#include "profile/abstract_transaction.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "support/config_fixture.h"
#include "support/fake_web_transport.h"

class HUDManager;
class LeagueManager;
namespace Managers {
class GachaManager;
}  // namespace Managers

namespace zvtest {

class ProfileFixture : public ConfigFixture {
protected:
    using Record = std::pair<int32_t, int32_t>;  // reason code, amount

    void SetUp() override;
    void TearDown() override;

    // Around each test, and between two boots inside one test, as a new process starts without them.
    static void ResetProfileStatics();

    // The drone manager first, as the boot creates it, then the configuration, which builds the profile.
    static DataManager* LoadProfile();
    // The same from the shipped configuration, asserting that the whole load ran.
    static void LoadShippedProfile();

    KestrelSyncManager* AddUploadQueue();  // also kept in `uploads`
    HUDManager* AddHud();                  // the menu scene's interface, opened; also kept in `hud`
    // A transaction queue of its own in `queue`, without an application manager, and the upload
    // queue its records go to.
    void AddTransactionQueue();
    // The application manager: its queue (`queue`) comes a frame later and its start queues the six
    // launch writes; they run here, so a test starts with an idle queue.
    void AddGameManager();
    // The application manager disabled: one frame brings its queue, its launch work never starts.
    void AddIdleGameManager();
    // What the item screens run with: the upload queue, the menu's dialogs and an idle queue.
    void AddMenuManagers();

    // Steps frames while the queue holds or runs a transaction.
    void RunQueue();
    // Queues the transaction, steps one frame and answers its outcome (-1: it did not finish).
    int Run(const std::shared_ptr<Transactions::AbstractTransaction>& t);

    static LocalStorage& Store();
    static DataSchema::PlayerResourceHandler& Wallet();
    static void SetWallet(int32_t gold, int32_t gems);  // the free amounts
    static void ForgetSave();
    static bool Saved();
    static platform::JsonDict SavedProfile();

    // The upload queue's stored document: the entries of one upload code, and the item records.
    static platform::JsonValue Uploads(const std::string& code);
    static std::vector<Record> ItemRecords();

    // The records of one task kind still in the upload queue's memory, by code and then in order.
    template <class Task, class Data>
    std::vector<Data> RecordsOf() const {
        std::vector<Data> out;
        for (const auto& [code, tasks] : uploads->KestrelSyncTasks)
            for (const auto& task : tasks)
                if (const auto* t = dynamic_cast<const Task*>(task.get())) out.push_back(t->Record());
        return out;
    }
    std::vector<std::string> QueuedItemRecords() const;  // "reason amount" of each

    // The menu's alert popup as the player sees it: empty while it is closed or sliding out;
    // cancel is empty when Cancel is hidden.
    struct ShownDialog {
        std::string title, message, ok, cancel;
    };
    std::optional<ShownDialog> Dialog() const;
    // Taps OK (true) or Cancel, then steps until the popup has slid out. False when no dialog
    // (or no such button) shows.
    bool AnswerDialog(bool ok);

    std::shared_ptr<FakeWebTransport> web = std::make_shared<FakeWebTransport>();
    KestrelSyncManager* uploads = nullptr;
    HUDManager* hud = nullptr;
    Managers::TransactionManager* queue = nullptr;

    // ---- leagues and rivals
    // The league manager, started (one frame), so it holds the league configuration.
    LeagueManager* AddLeagueManager();
    // The chest manager, started (one frame), so it holds the drawing tables.
    Managers::GachaManager* AddGachaManager();
    // The league, ranking, bounty, ghost and guest managers in their boot order, started (one frame).
    void AddRivalManagers();
    // The process ends and a new one begins: the engine and the statics go, the files stay, and
    // the boot's content is registered again.
    void Restart();
    static void SetLevel(int32_t level);  // the profile's player level
    static void SetHighScore(int64_t score);
};

}  // namespace zvtest
