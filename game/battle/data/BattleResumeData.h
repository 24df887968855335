#pragma once
// The record from which an interrupted quest battle resumes at a later wave: per
// formation slot the unit with its HP and MP, the two battle-item slots, the wave,
// and the coins and rewards gained so far. It is stored as a string-keyed
// dictionary in the player's extra information; lists are stored as dictionaries
// keyed "0", "1", ... in list order. The treasure holders of a battle scene sit
// here too.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Records.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class RewardItem;
class GamePlayer;

class UnitResumeData : public System::Object
{
    OBJRT_CLASS(UnitResumeData, System::Object)

public:
    uint32_t m_unitID;
    int32_t m_currentHP;
    int32_t m_currentMP;
    objrt::Bool m_hasReviveEffect;
    objrt::Bool m_isEmpty;

    // An empty slot.
    void ctor();
    void ctor(uint32_t unitID, int32_t currentHP, int32_t currentMP, bool hasReviveEffect);
    uint32_t get_unitID() { return m_unitID; }
    void set_unitID(uint32_t value) { m_unitID = value; }
    int32_t get_currentHP() { return m_currentHP; }
    void set_currentHP(int32_t value) { m_currentHP = value; }
    int32_t get_currentMP() { return m_currentMP; }
    void set_currentMP(int32_t value) { m_currentMP = value; }
    bool get_hasReviveEffect() { return m_hasReviveEffect; }
    void set_hasReviveEffect(bool value) { m_hasReviveEffect = value; }
    bool get_isEmpty() { return m_isEmpty; }
    virtual objrt::Ref<UlviBase::Dict> ToDict();
    // Identifiers of any numeric form saturate into 32 bits; other values must
    // have the form ToDict writes (InvalidCastException otherwise).
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
};

class ItemResumeData : public System::Object
{
    OBJRT_CLASS(ItemResumeData, System::Object)

public:
    uint32_t m_itemID;
    int32_t m_count;

    void ctor() { System::Object::ctor(); }
    void ctor(uint32_t itemID, int32_t count)
    {
        System::Object::ctor();
        m_itemID = itemID;
        m_count = count;
    }
    uint32_t get_itemID() { return m_itemID; }
    void set_itemID(uint32_t value) { m_itemID = value; }
    int32_t get_count() { return m_count; }
    void set_count(int32_t value) { m_count = value; }
    bool get_isEmpty() { return m_itemID == 0; }
    virtual objrt::Ref<UlviBase::Dict> ToDict();
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
};

class BattleResumeData : public System::Object
{
    OBJRT_CLASS(BattleResumeData, System::Object)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<UnitResumeData>>;
    using Items = System::Collections::Generic::List<objrt::Ref<ItemResumeData>>;
    using Rewards = System::Collections::Generic::List<objrt::Ref<RewardItem>>;
    using UnitMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<VantaEngine::GameObject>>;
    static constexpr int32_t kFormationSlots = 6;
    static constexpr int32_t kItemSlots = 2;

    objrt::Ref<Units> m_unitResumeDataList;
    objrt::Ref<Items> m_itemResumeDataList;
    int32_t m_currentWave;
    int32_t m_coinReward;
    objrt::Ref<Rewards> m_rewardList;

    // A record without lists.
    void ctor() { System::Object::ctor(); }
    // Captures the battle: the player's two battle-item slots and the units of
    // formation slots 0 to 5 with their HP and MP.
    void ctor(objrt::Ref<UnitMap> playerUnitsMap, int32_t currentWave);
    // FromDict of the dictionary.
    void ctor(objrt::Ref<UlviBase::Dict> data);

    objrt::Ref<Units> get_unitResumeDataList() { return m_unitResumeDataList; }
    void set_unitResumeDataList(objrt::Ref<Units> value) { m_unitResumeDataList = value; }
    objrt::Ref<Items> get_itemResumeDataList() { return m_itemResumeDataList; }
    void set_itemResumeDataList(objrt::Ref<Items> value) { m_itemResumeDataList = value; }
    int32_t get_currentWave() { return m_currentWave; }
    void set_currentWave(int32_t value) { m_currentWave = value; }
    int32_t get_coinReward() { return m_coinReward; }
    void set_coinReward(int32_t value) { m_coinReward = value; }
    objrt::Ref<Rewards> get_rewardList() { return m_rewardList; }
    void set_rewardList(objrt::Ref<Rewards> value) { m_rewardList = value; }

    virtual objrt::Ref<UlviBase::Dict> ToDict();
    // A list key that is missing leaves that list as it was; a list entry that
    // is not a string-keyed dictionary, or a value of another form than ToDict
    // writes, raises InvalidCastException.
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);

    // The record a stored dictionary holds, checked whole: none, with the reason
    // logged as an error, for a malformed one (an entry of the wrong form, fewer
    // than six unit entries). The dictionary itself is never changed.
    static objrt::Ref<BattleResumeData> Read(objrt::Ref<UlviBase::Dict> data);
    // The record stored in the player's extra information for the battle being
    // entered: the event battle's when it holds one, else the quest battle's;
    // none without one or for a malformed one.
    static objrt::Ref<BattleResumeData> FromPlayerState(objrt::Ref<GamePlayer> player);
};

enum class DropType : int32_t
{
    DROP_BURST_CRYSTAL = 0,
    DROP_HEART_CRYSTAL = 1,
    DROP_COIN = 2,
    DROP_KARMA = 3,
    DROP_ITEM = 4,
    DROP_EVOMATERIAL = 5,
    DROP_UNIT = 6,
};

class BattleTreasureDataModel : public System::Object
{
    OBJRT_CLASS(BattleTreasureDataModel, System::Object)

public:
    objrt::Ref<System::String> ItemId;
    int32_t ItemQty;
    DropType ItemType;

    void ctor() { System::Object::ctor(); }
};

class BattleTreasureData : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleTreasureData, VantaEngine::RiziBehaviour)

public:
    using Models = System::Collections::Generic::List<objrt::Ref<BattleTreasureDataModel>>;
    objrt::Ref<Models> m_itemDataList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<Models> get_itemDataList() { return m_itemDataList; }
};
}
