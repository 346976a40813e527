// The meta-game transactions: mission goals and missions, the daily challenge, the league week's
// prize and bounties. Most show a banner and log an economy event; some work when built (noted).
#pragma once

#include <cstdint>
#include <string>

#include "profile/abstract_transaction.h"

class MissionGoalConfig;
namespace DataStructures {
class Cost;
}

namespace Transactions {

// The gems and gold of one completed mission goal.
class MissionGoalRewardTransaction : public AbstractTransaction {
public:
    explicit MissionGoalRewardTransaction(const MissionGoalConfig& config);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.MissionGoalRewardTransaction"; }

    int32_t gemReward = 0;
    int32_t coinReward = 0;
};

// Stores a goal's progress in the current mission (-1: completed).
class MissionGoalUpdateTransaction : public AbstractTransaction {
public:
    MissionGoalUpdateTransaction(std::string missionId, int32_t index, int64_t progress);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.MissionGoalUpdateTransaction"; }

    std::string id;
    int32_t index = 0;
    int64_t progress = 0;
};

// Ends the current mission, claimed (with its gems) or skipped. Built: queues the mission's
// upload record at once. Run: refused (false, nothing paid) unless the mission is still the current
// one and, for a claim, completed, so a second claim or skip queued behind the first does nothing.
class MissionSkipTransaction : public AbstractTransaction {
public:
    MissionSkipTransaction(std::string missionId, bool checkComplete, FinishedCallback callback);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.MissionSkipTransaction"; }

    // A paid skip: queues the purchase of the price, in gems when it has gems (GemsSinkMissionSkip)
    // else in gold (CoinsSinkMissionSkip), and, only once it went through, the skip itself. A purchase that fails skips nothing and tells done false.
    static void QueueSkip(const std::string& missionId, const DataStructures::Cost& price, FinishedCallback done);

    std::string missionID;
    bool check = false;
    int32_t reward = 0;
};

// Grants the daily challenge's pending rewards. Everything happens when it runs, so a second one
// queued behind it finds nothing pending, and the rewards are cleared together with their grant.
class DailyCollectRewardTransaction : public AbstractTransaction {
public:
    DailyCollectRewardTransaction() = default;
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.DailyCollectRewardTransaction"; }
};

// One daily-challenge pickup collected in a run; reaching the day's goal makes its reward pending.
class DailyPickupTransaction : public AbstractTransaction {
public:
    DailyPickupTransaction() = default;
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.DailyPickupTransaction"; }
};

// The prize of a finished league week. Built: settles the week (the new placement), logs the
// economy event and shows the banner; run: ends the ranking week, resets the bounties, pays. The
// game store's writes are held from its building to the end of its run, so the placement, the
// prize and the next week's end reach the file in one write: a crash in between offers the same
// week again, never a settled week without its prize.
class LeagueEndTransaction : public AbstractTransaction {
public:
    LeagueEndTransaction(int32_t league, int32_t div, int32_t rank, const std::string& name);
    ~LeagueEndTransaction() override;
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.LeagueEndTransaction"; }

    int32_t league = 0;
    int32_t div = 0;
    int32_t rank = 0;

private:
    void ReleaseWrites();
    bool holding_ = false;
};

// A bounty pickup collected in a run ("reset": the count goes back to 0). The count and the cap
// are read when it runs, so bounties queued together cannot both pass the cap.
class UpdateBountyRewardTransaction : public AbstractTransaction {
public:
    static constexpr int32_t kMaxBounties = 5;

    explicit UpdateBountyRewardTransaction(std::string id);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.UpdateBountyRewardTransaction"; }

    std::string id;
    int32_t curCount = 0;  // read when run
    int32_t maxCount = 0;  // read when run: min(5, entries of the bounty list)
    int32_t gemReward = 3;
};

}  // namespace Transactions
