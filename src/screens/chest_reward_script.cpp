#include "screens/chest_reward_script.h"

void ChestRewardScript::Init(const Models::ChestRewardItem& item, ChestType type, GachaChestSource source) {
    Item = item;
    Type = type;
    Source = source;
}
