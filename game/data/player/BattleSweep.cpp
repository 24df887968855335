// Finishing a cleared quest with pass tickets: one result per ticket, built
// without a fight from the quest's rewards, a fresh roll of its loot and a random
// gold bonus. Nothing is granted here; the caller grants each result.
#include "api/services/Random.h"
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/LootRecords.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// No drop is made of more pieces than this: a quantity read from master data or a
// server answer beyond it is cut to it (with an error line) rather than filling
// the result's lists without bound.
constexpr int32_t kMostPiecesOfADrop = 10000;

int32_t PiecesOf(int32_t quantity, uint32_t id)
{
    if (quantity <= kMostPiecesOfADrop)
        return quantity;
    ::D::Error(String::NewUtf8("Error: a drop of " + std::to_string(quantity) + " pieces of " + std::to_string(id) +
                               " is cut to " + std::to_string(kMostPiecesOfADrop) + "."),
               false);
    return kMostPiecesOfADrop;
}

// The variable's text as a decimal integer; 0 when it does not parse.
int32_t Percentage(uint32_t id)
{
    Ref<MCustomVariable> variable =
        GameUtility::GetMetaManager()->GetMetaObject(id, String::NewUtf8("game_variables")).Cast<MCustomVariable>();
    if (!variable)
        objrt::ThrowNullReference("A pass gold percentage is missing from game_variables.");
    int32_t value = 0;
    return variable->get_Value() && objrt::fmt::TryParseInt32(variable->get_Value(), value) ? value : 0;
}
}

int32_t BattleData::PassGoldBonus(int32_t goldReward, int32_t minimum, int32_t maximum)
{
    // A maximum below the minimum leaves the minimum.
    int32_t percentage = maximum < minimum
                             ? minimum
                             : VantaEngine::Random::Range(minimum, static_cast<int32_t>(static_cast<uint32_t>(maximum) + 1u));
    return static_cast<int32_t>(static_cast<float>(goldReward) * (static_cast<float>(percentage) / 100.0f));
}

Ref<StageResult> BattleData::FinishBattleByPass()
{
    Ref<StageResult> result = objrt::New<StageResult>();
    for (int32_t i = 0; waves && i < waves->get_Count(); ++i)
    {
        Ref<WaveData> wave = waves->get_Item(i);
        if (wave && wave->mobUnits)
            for (Ref<MobUnit> mob : *wave->mobUnits)
                if (mob && mob->reward_item)
                    AddWaveReward(mob->reward_item);
        if (wave && wave->bossUnits)
            for (Ref<BossUnit> boss : *wave->bossUnits)
                if (boss && boss->reward_item)
                    AddWaveReward(boss->reward_item);
        WaveCompleted(i, nullptr);
    }
    Ref<MDungeonData> dungeon = GetDungeonData();
    if (!dungeon)
        objrt::ThrowNullReference("The swept quest has no dungeon_stats record.");
    result->m_dungeonData = dungeon;
    result->exp = dungeon->get_PlayerExp();
    result->unitExp = dungeon->get_UnitExp();
    result->gold += dungeon->get_GoldReward();
    AddDungeonRewardInResult(result);
    result->gold += PassGoldBonus(dungeon->get_GoldReward(), Percentage(GameConstant::MORVA_PASS_GOLD_MIN_PERCENTAGE),
                                  Percentage(GameConstant::MORVA_PASS_GOLD_MAX_PERCENTAGE));
    result->m_lastExpPercent = GameUtility::GetGamePlayer()->GetCurrentExpPercent();
    return result;
}

void BattleData::AddDungeonRewardInResult(Ref<StageResult> result)
{
    for (Ref<MItemLoot> loot : *GenerateDropList(GetDungeonData()))
    {
        int32_t quantity = VantaEngine::Random::Range(
            loot->GetMinRange(), static_cast<int32_t>(static_cast<uint32_t>(loot->GetMaxRange()) + 1u));
        switch (static_cast<ItemType>(loot->get_ItemType()))
        {
        case ItemType::GOLD: result->gold += quantity; break;
        case ItemType::SHARD:
            if (quantity >= 1)
                result->AddUnitShard(static_cast<uint32_t>(loot->get_ItemId()), quantity);
            break;
        case ItemType::ITEM:
            for (int32_t n = 0, pieces = PiecesOf(quantity, static_cast<uint32_t>(loot->get_ItemId())); n < pieces; ++n)
                result->material_ids->Add(loot->get_ItemId());
            break;
        case ItemType::EQUIPMENT:
            for (int32_t n = 0, pieces = PiecesOf(quantity, static_cast<uint32_t>(loot->get_ItemId())); n < pieces; ++n)
                result->equipments->Add(loot->get_ItemId());
            break;
        default: break;
        }
    }
}

void BattleData::AddRewardInResult(Ref<StageResult> result, Ref<RewardItem> item)
{
    if (!item)
        return;
    switch (item->get_RewardType())
    {
    case ItemType::GOLD: result->gold += static_cast<int32_t>(item->get_Reward()); break;
    case ItemType::SHARD: result->AddUnitShard(item->get_Reward(), item->get_Quantity()); break;
    case ItemType::ITEM:
        for (int32_t n = 0, pieces = PiecesOf(item->get_Quantity(), item->get_Reward()); n < pieces; ++n)
            result->material_ids->Add(static_cast<int32_t>(item->get_Reward()));
        break;
    case ItemType::EQUIPMENT:
        for (int32_t n = 0, pieces = PiecesOf(item->get_Quantity(), item->get_Reward()); n < pieces; ++n)
            result->equipments->Add(static_cast<int32_t>(item->get_Reward()));
        break;
    default: break;
    }
}

Ref<GameUtility::StageResults> GameUtility::FinishBattleByPass(Ref<BattleData> data, int32_t totalPass)
{
    if (!data)
        objrt::ThrowArgumentNull("data");
    const uint32_t qid = data->qid;
    Ref<GamePlayer> player = GetGamePlayer();
    // The given battle is finished first, with a fresh pass battle of its quest in
    // place as the player's current one; every further ticket finishes a new one.
    player->GetBattleForQuest(qid, true);
    Ref<StageResults> results = objrt::New<StageResults>(totalPass > 0 ? totalPass : 0);
    results->Add(data->FinishBattleByPass());
    for (int32_t ticket = 1; ticket < totalPass; ++ticket)
        results->Add(player->GetBattleForQuest(qid, true)->FinishBattleByPass());
    return results;
}
}
