#pragma once
// The reward rows of a won battle: one row per reward (a unit, its shards, a material
// or an equipment) with its quantity, cloned from the list's template and laid out in
// one line; and the squad's experience list beside it, in its least form.
#include "game/battle/hud/BattleLayers.h"
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/data/records/LootRecords.h"

namespace game
{
class StageResult;
class UILabel;
class UISprite;
class UnitData;

// The reward rows by key (the battle HUD's reward lines).
using BattleRewardTable = BattleRewards;

class BattleRewardListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleRewardListItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelQty;
    objrt::Ref<UISprite> m_icon;
    objrt::Ref<System::String> m_key;
    objrt::Ref<BattleReward> m_reward;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The row shows the key's kind and id and "x" with the quantity.
    void SetReward(objrt::Ref<System::String> key, objrt::Ref<BattleReward> reward);
};

class BattleRewardListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleRewardListHandler, VantaEngine::RiziBehaviour)

public:
    using Data = objrt::Array<objrt::Ref<System::Object>>;
    using Rows = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    // The row template: a child of the list, hidden, named "ItemTemplate".
    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    float m_itemSize;
    objrt::Ref<Data> m_data;
    objrt::Ref<Rows> m_createdItems;

    void ctor();
    void SetData(objrt::Ref<Data> data) { m_data = data; }
    // Destroys the rows made before.
    void ClearAllItems();
    // One row per table entry of data[0], at most `createCount` of them, in the table's
    // order, named by their keys, left to right from the template's place.
    void CreateList(int32_t createCount, int32_t realCount, objrt::Ref<System::Object> unused, int32_t startIndex);
    // Moves the rows so that their line is centred on the list's origin.
    void CenterList();
    objrt::Ref<Rows> get_createdItems() { return m_createdItems; }
};

// The squad's units with the experience each gained; its rows come with the result
// screens' unit list, so it keeps the data and the count it was asked for.
class BattleResultUnitListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleResultUnitListHandler, VantaEngine::RiziBehaviour)

public:
    using Data = objrt::Array<objrt::Ref<System::Object>>;
    objrt::Ref<Data> m_data;
    int32_t m_createdCount;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void SetData(objrt::Ref<Data> data) { m_data = data; }
    void CreateList(int32_t createCount, int32_t realCount, int32_t, int32_t)
    {
        m_createdCount = createCount < realCount ? createCount : realCount;
    }
};
}
