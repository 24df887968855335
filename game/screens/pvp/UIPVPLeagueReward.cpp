/*
 * Shows league rewards as a list of rows, each with a quantity and an icon. The list handler takes
 * the rewards out of its data array and keeps them, and each row looks up its own by index through
 * its reference to that handler, both when it is initialized and when it is updated. The icon is
 * chosen from the reward's name, and a name without a case leaves the row's present icon alone.
 */
#include "game/screens/pvp/UIPVPLeagueReward.h"

#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

// `SetDefaultValues` comes first because the row count, height and gap are read right after it.
// The position is reset last, once the list has been created.
void UIPVPLeagueRewardListHandler::InitList(int32_t count, ListType listType, bool loop)
{
    SetDefaultValues();
    UIObjectList::CreateList(m_displayItemCnt, count, m_itemHeight + m_itemGap, listType, loop);
    ResetPosition();
}

// Data without a reward list leaves the earlier list in use, and an index outside the list is
// ignored.
void UIPVPLeagueRewardListHandler::RefreshListContent(int32_t index)
{
    if (Ref<Rewards> rewards = ListRecycling::FirstAs<Rewards>(m_data))
        m_leagueRewardList = rewards;
    if (m_leagueRewardList && index >= 0 && index < m_leagueRewardList->get_Count())
        ShowEntryAt(index, m_leagueRewardList->get_Item(index));
}

// A missing or empty array is logged as an error, while a first element of another type is passed
// over silently. In both cases the reward already held stays.
void UIPVPLeagueRewardItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 1)
    {
        D::Error(String::NewUtf8("--ArenaRankingLeagueRewardItem is null"), false);
        return;
    }
    if (Ref<LeagueReward> reward = (*data)[0].As<LeagueReward>())
        m_leagueReward = reward;
}

// The base setup runs before the row is filled, and the reward comes from the index, not from an
// earlier `SetData`.
void UIPVPLeagueRewardItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                            int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void UIPVPLeagueRewardItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Without a reward at this index the row is left untouched. Otherwise the quantity is written
// before the kind is looked at, so a reward with no icon case still shows its count.
void UIPVPLeagueRewardItemHandler::PopulateData(int32_t index)
{
    Ref<UIPVPLeagueRewardListHandler::Rewards> rewards =
        Alive(m_leagueRewardListHandler) ? m_leagueRewardListHandler->get_LeagueRewardList() : nullptr;
    Ref<LeagueReward> reward =
        rewards && index >= 0 && index < rewards->get_Count() ? rewards->get_Item(index) : Ref<LeagueReward>(nullptr);
    if (!reward)
        return;
    m_leagueReward = reward;
    // The number comes before the sign: a quantity of 50 shows "50x".
    if (Alive(m_rewardCount))
        m_rewardCount->set_text(String::NewUtf8(std::to_string(reward->m_quantity) + "x"));
    // A null name is made into a string that matches none of the kinds. The comparison is exact,
    // so "Gold" would not match "gold".
    const std::string kind = reward->m_name ? objrt::ToUtf8(reward->m_name) : std::string();
    // Left without a value here on purpose of the branches below: each one either sets it or
    // returns, and a new kind has to do the same before the icon is set.
    REWARD_TYPE type;
    if (kind == "gold")
        type = REWARD_TYPE::GOLDCOIN;
    else if (kind == "gem")
        type = REWARD_TYPE::DIAMOND;
    else if (kind == "shard")
        type = REWARD_TYPE::SHARD;
    else
        return; // the arena coin and unknown kinds keep the prefab's icon
    if (Alive(m_rewardTexture))
        MorvaCommon::SetRewardIconTexture(m_rewardTexture, type, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LeagueReward, "", "LeagueReward")
{
    using T = game::LeagueReward;
    // `ctor` has two overloads, so the casts are needed to say which one each registration means.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(objrt::Ref<System::String>, int32_t)>(&T::ctor));
    c.Field("m_name", &T::m_name, Public);
    c.Field("m_quantity", &T::m_quantity, Public);
}

OBJRT_REGISTER(game::UIPVPLeagueRewardListHandler, "", "UIPVPLeagueRewardListHandler")
{
    using T = game::UIPVPLeagueRewardListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_leagueRewardList", &T::m_leagueRewardList, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    // No setter is registered; the list changes only through `RefreshListContent`.
    c.Property("LeagueRewardList", &T::get_LeagueRewardList, nullptr, Public);
}

OBJRT_REGISTER(game::UIPVPLeagueRewardItemHandler, "", "UIPVPLeagueRewardItemHandler")
{
    using T = game::UIPVPLeagueRewardItemHandler;
    c.Ctor(&T::ctor);
    c.Field("m_rewardTexture", &T::m_rewardTexture, Public);
    c.Field("m_rewardCount", &T::m_rewardCount, Public);
    c.Field("m_leagueRewardListHandler", &T::m_leagueRewardListHandler, Public);
    // Replaced whenever the row is filled, so it is not serialized.
    c.Field("m_leagueReward", &T::m_leagueReward, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
}
