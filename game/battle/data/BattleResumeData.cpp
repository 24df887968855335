/*
 * Captures a running battle into a resume record, writes the record out as nested string-keyed
 * dictionaries and rebuilds it from them. Writing goes through ToDict, where Put boxes the scalars
 * and WriteList nests the lists. Reading goes from FromPlayerState to Read, the dictionary
 * constructor and FromDict, where ReadList builds the entries. Both directions spell out the same
 * literal keys, so a key changed on one side must change on the other. FromDict raises on
 * malformed data, and Read turns that into a logged error and a null result.
 */
#include "game/battle/data/BattleResumeData.h"

#include "game/base/D.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/LootRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

namespace
{
Ref<String> Key(const char* key)
{
    return String::NewUtf8(key);
}

// The box gets the class of V, the static type of the argument. What is passed here therefore
// decides which typed read will accept the value later.
template <class V> void Put(const Ref<Dict>& dict, const char* key, V value)
{
    dict->Add(Key(key), objrt::Box(value));
}

// Any numeric form, saturated into [0, 2^32 - 1]; NaN reads 0. Text and other
// forms are refused.
uint32_t Identifier(const Ref<DictionaryExtended>& info, const char* key)
{
    // Fetched as a plain object so that the class of the box can be examined below.
    Ref<System::Object> value = info->Get<Ref<System::Object>>(key);
    if (!value)
        return 0;
    // 2^32 - 1 is exactly representable in a double, so the comparisons against it and the
    // conversions of it below lose nothing.
    constexpr double kMax = static_cast<double>(std::numeric_limits<uint32_t>::max());
    auto clamp = [&](double d) -> uint32_t {
        // NaN needs its own test: its comparisons with 0 and kMax are both false, so it would
        // reach the integer cast, which is undefined for it.
        if (std::isnan(d) || d <= 0.0)
            return 0;
        if (d >= kMax)
            return std::numeric_limits<uint32_t>::max();
        // With the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives
        // 4. The two tests above keep the result inside the range of the cast.
        return static_cast<uint32_t>(std::nearbyint(d));
    };
    objrt::ClassInfo* k = value->klass();
    // The class must match exactly, hence one branch per numeric type. This first one takes the
    // form that ToDict writes.
    if (k == objrt::ClassOf<uint32_t>())
        return objrt::Unbox<uint32_t>(value);
    if (k == objrt::ClassOf<int32_t>())
        return static_cast<uint32_t>(std::max(objrt::Unbox<int32_t>(value), 0));
    // Clamped while still 64 bits wide, because narrowing first would wrap: 4294967297 would
    // become 1 instead of 4294967295. A negative value gives 0.
    if (k == objrt::ClassOf<int64_t>())
        return static_cast<uint32_t>(std::clamp<int64_t>(objrt::Unbox<int64_t>(value), 0, kMax));
    if (k == objrt::ClassOf<uint64_t>())
        return static_cast<uint32_t>(std::min<uint64_t>(objrt::Unbox<uint64_t>(value), kMax));
    if (k == objrt::ClassOf<double>())
        return clamp(objrt::Unbox<double>(value));
    if (k == objrt::ClassOf<float>())
        return clamp(objrt::Unbox<float>(value));
    // Widened to 32 bits signed so that a negative value is still negative when compared with 0.
    if (k == objrt::ClassOf<int16_t>())
        return static_cast<uint32_t>(std::max<int32_t>(objrt::Unbox<int16_t>(value), 0));
    if (k == objrt::ClassOf<uint16_t>())
        return objrt::Unbox<uint16_t>(value);
    if (k == objrt::ClassOf<int8_t>())
        return static_cast<uint32_t>(std::max<int32_t>(objrt::Unbox<int8_t>(value), 0));
    if (k == objrt::ClassOf<uint8_t>())
        return objrt::Unbox<uint8_t>(value);
    // Reached by a value of a class not listed above. The key in the message ends up in the error
    // that Read logs.
    objrt::ThrowInvalidCast((std::string(key) + ": an identifier is a number").c_str());
}

// A stored list: a dictionary of entries, each a string-keyed dictionary, read in
// the dictionary's own order.
template <class E, class L, class Read>
void ReadList(const Ref<DictionaryExtended>& info, const char* key, Ref<L>& list, Read read)
{
    Ref<Dict> entries = info->Get<Ref<Dict>>(key);
    // On a newly made record the untouched list is null, which Read counts as zero unit entries.
    if (!entries)
        return;
    // Entries are gathered in a new list that replaces the caller's after the loop, so an
    // exception halfway leaves the old list in place.
    Ref<L> fresh = objrt::New<L>(entries->get_Count());
    // The entry's key is not looked at: an entry's position in the list is its position in the
    // enumeration.
    for (auto entry : *entries)
    {
        Ref<Dict> fields = entry.value.template As<Dict>();
        // A bad entry stops the whole read. Skipping it would move the later entries down one
        // place, and the index is the slot number.
        if (!fields)
            objrt::ThrowInvalidCast((std::string(key) + ": an entry is not a dictionary").c_str());
        Ref<E> item = objrt::New<E>();
        read(item, objrt::New<DictionaryExtended>(fields));
        fresh->Add(item);
    }
    list = fresh;
}

// Works for element types that have ToDict. The list itself is dereferenced unchecked, so callers
// test it for null first.
template <class L> Ref<Dict> WriteList(const Ref<L>& list)
{
    Ref<Dict> entries = objrt::New<Dict>();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto item = list->get_Item(i);
        // A null item keeps its number with a null value, so the items after it keep theirs.
        entries->Add(String::NewUtf8(std::to_string(i)), item ? Ref<System::Object>(item->ToDict()) : nullptr);
    }
    return entries;
}
}

// Emptiness of a unit slot is a stored flag, not derived from the ID as it is for ItemResumeData.
void UnitResumeData::ctor()
{
    System::Object::ctor();
    m_isEmpty = true;
}

// Marks the slot as filled whatever the ID is, so a unit without a definition, captured with ID 0,
// still counts as present.
void UnitResumeData::ctor(uint32_t unitID, int32_t currentHP, int32_t currentMP, bool hasReviveEffect)
{
    System::Object::ctor();
    m_unitID = unitID;
    m_currentHP = currentHP;
    m_currentMP = currentMP;
    m_hasReviveEffect = hasReviveEffect;
    m_isEmpty = false;
}

Ref<Dict> UnitResumeData::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    Put(dict, "m_unitID", m_unitID);
    Put(dict, "m_currentHP", m_currentHP);
    Put(dict, "m_currentMP", m_currentMP);
    // The casts turn objrt::Bool into a plain bool, so Put boxes the type that FromDict asks for
    // with Get<bool>.
    Put(dict, "m_hasReviveEffect", static_cast<bool>(m_hasReviveEffect));
    Put(dict, "m_isEmpty", static_cast<bool>(m_isEmpty));
    return dict;
}

// ReadList creates the entry as an empty slot first; the stored m_isEmpty then overrides that
// flag.
void UnitResumeData::FromDict(Ref<DictionaryExtended> info)
{
    m_unitID = Identifier(info, "m_unitID");
    m_currentHP = info->Get<int32_t>("m_currentHP");
    m_currentMP = info->Get<int32_t>("m_currentMP");
    m_hasReviveEffect = info->Get<bool>("m_hasReviveEffect");
    m_isEmpty = info->Get<bool>("m_isEmpty");
}

// No empty flag is written, because an item slot is empty exactly when its ID is 0.
Ref<Dict> ItemResumeData::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    Put(dict, "m_itemID", m_itemID);
    Put(dict, "m_count", m_count);
    return dict;
}

void ItemResumeData::FromDict(Ref<DictionaryExtended> info)
{
    m_itemID = Identifier(info, "m_itemID");
    m_count = info->Get<int32_t>("m_count");
}

// Both lists get one entry per slot, with an empty entry for a gap, so the list index is the slot
// number. The coins and the reward list are not captured here; they have setters.
void BattleResumeData::ctor(Ref<UnitMap> playerUnitsMap, int32_t currentWave)
{
    System::Object::ctor();
    m_itemResumeDataList = objrt::New<Items>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    for (int32_t slot = 0; slot < kItemSlots; ++slot)
    {
        Ref<Item> item = player ? player->GetItemFromBattleInventoryAtIndex(slot) : nullptr;
        Ref<MItemMaterial> meta = item ? item->getMetaItem() : nullptr;
        // The inner max keeps the upper bound at 0 or more, since std::clamp is undefined when the
        // bounds cross. An amount of 7 with sc 5 gives 5; with sc -1 it gives 0.
        const int32_t count = meta ? std::clamp(item->amount, 0, std::max(meta->sc, 0)) : 0;
        // A count of 0 is recorded as an empty slot without the ID, so a captured ID comes with a
        // count of at least 1.
        m_itemResumeDataList->Add(count >= 1 ? objrt::New<ItemResumeData>(item->get_ID(), count)
                                             : objrt::New<ItemResumeData>());
    }
    m_unitResumeDataList = objrt::New<Units>();
    for (int32_t slot = 0; slot < kFormationSlots; ++slot)
    {
        Ref<VantaEngine::GameObject> unit = nullptr;
        Ref<BattleUnitData> data = nullptr;
        // The map may be null, lack the slot or hold null for it; the tests run in that order, and
        // each case leaves data null.
        if (playerUnitsMap && playerUnitsMap->TryGetValue(slot, unit) && unit)
            data = unit->GetComponent<BattleUnitData>();
        if (!data)
        {
            // The empty entry must still be added: Read refuses a record with fewer than
            // kFormationSlots units.
            m_unitResumeDataList->Add(objrt::New<UnitResumeData>());
            continue;
        }
        Ref<UnitData> definition = data->get_unitData();
        const uint32_t id = definition && definition->get_unit() ? definition->get_unit()->get_ID() : 0u;
        // get_HP and get_MP return values capped at the current maximum, so the record holds no
        // excess. The revive flag starts false.
        m_unitResumeDataList->Add(objrt::New<UnitResumeData>(id, data->get_HP(), data->get_MP(), false));
    }
    m_currentWave = currentWave;
}

// Exceptions from FromDict pass through this constructor; Read is the entry point that catches
// them.
void BattleResumeData::ctor(Ref<Dict> data)
{
    System::Object::ctor();
    FromDict(objrt::New<DictionaryExtended>(data));
}

Ref<Dict> BattleResumeData::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    // A null list is left out, while an empty one is written as an empty dictionary, so the two
    // stay distinct after reading.
    if (m_unitResumeDataList)
        dict->Add(Key("m_unitResumeDataList"), WriteList(m_unitResumeDataList));
    if (m_itemResumeDataList)
        dict->Add(Key("m_itemResumeDataList"), WriteList(m_itemResumeDataList));
    Put(dict, "m_currentWave", m_currentWave);
    Put(dict, "m_coinReward", m_coinReward);
    if (m_rewardList)
        dict->Add(Key("m_rewardList"), WriteList(m_rewardList));
    return dict;
}

// Fields are assigned one after another, so an exception leaves the object partly filled. Read
// drops such an object.
void BattleResumeData::FromDict(Ref<DictionaryExtended> info)
{
    ReadList<UnitResumeData>(info, "m_unitResumeDataList", m_unitResumeDataList,
                             [](const Ref<UnitResumeData>& e, const Ref<DictionaryExtended>& d) { e->FromDict(d); });
    ReadList<ItemResumeData>(info, "m_itemResumeDataList", m_itemResumeDataList,
                             [](const Ref<ItemResumeData>& e, const Ref<DictionaryExtended>& d) { e->FromDict(d); });
    m_currentWave = info->Get<int32_t>("m_currentWave");
    m_coinReward = info->Get<int32_t>("m_coinReward");
    ReadList<RewardItem>(info, "m_rewardList", m_rewardList,
                         [](const Ref<RewardItem>& e, const Ref<DictionaryExtended>& d) { e->FromDict(d); });
}

Ref<BattleResumeData> BattleResumeData::Read(Ref<Dict> data)
{
    if (!data)
        return nullptr;
    try
    {
        Ref<BattleResumeData> record = objrt::New<BattleResumeData>(data);
        // A record without the unit list counts as zero units and is refused below like a short
        // one.
        const int32_t units = record->m_unitResumeDataList ? record->m_unitResumeDataList->get_Count() : 0;
        // Five entries are refused, seven are accepted. The number of item entries is not checked.
        if (units < kFormationSlots)
        {
            D::Error(String::NewUtf8("[ERROR]BattleResumeData->Read: the record holds " + std::to_string(units) +
                                     " unit entries, not " + std::to_string(kFormationSlots)),
                     false);
            return nullptr;
        }
        return record;
    }
    catch (const objrt::ManagedException& error)
    {
        // Managed exceptions end here; a C++ exception of another kind passes on to the caller.
        D::Error(String::NewUtf8(std::string("[ERROR]BattleResumeData->Read: malformed record: ") + error.what()),
                 false);
        return nullptr;
    }
}

// Looks under the selected-level entry of the player's extra information, first with the event
// battle's key, then with the quest battle's.
Ref<BattleResumeData> BattleResumeData::FromPlayerState(Ref<GamePlayer> player)
{
    if (!player)
        return nullptr;
    Ref<String> level = Key(GameConstant::KEY_CURRENT_SELECTED_LEVEL);
    Ref<String> unitsKey = Key(GameConstant::KEY_BATTLE_UNITS_DATA);
    for (const char* battle : {GameConstant::KEY_EVENT_BATTLE_TEMP_DATA, GameConstant::KEY_QUEST_BATTLE_TEMP_DATA})
    {
        Ref<Dict> temp = player->GetExtraInfo(level, Key(battle));
        Ref<System::Object> stored = nullptr;
        // Missing data, or data without the units key, moves on to the next battle kind. Once the
        // key is found, its value decides the result.
        if (!temp || !temp->TryGetValue(unitsKey, stored))
            continue;
        Ref<Dict> record = stored.As<Dict>();
        // A found value of the wrong form ends the search, so a broken event record does not fall
        // back to the quest record.
        if (!record)
        {
            D::Error(String::NewUtf8("[ERROR]BattleResumeData->Read: the stored record is not a dictionary"), false);
            return nullptr;
        }
        return Read(record);
    }
    return nullptr;
}
}

using namespace objrt::attrs;

// The constructor is overloaded, so the signature in the template argument picks which one is
// registered. isEmpty has no setter.
OBJRT_REGISTER(game::UnitResumeData, "", "UnitResumeData")
{
    using T = game::UnitResumeData;
    c.Field("m_unitID", &T::m_unitID, Private);
    c.Field("m_currentHP", &T::m_currentHP, Private);
    c.Field("m_currentMP", &T::m_currentMP, Private);
    c.Field("m_hasReviveEffect", &T::m_hasReviveEffect, Private);
    c.Field("m_isEmpty", &T::m_isEmpty, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t, int32_t, int32_t, bool)>(&T::ctor);
    c.Property("unitID", &T::get_unitID, &T::set_unitID, Public);
    c.Property("currentHP", &T::get_currentHP, &T::set_currentHP, Public);
    c.Property("currentMP", &T::get_currentMP, &T::set_currentMP, Public);
    c.Property("hasReviveEffect", &T::get_hasReviveEffect, &T::set_hasReviveEffect, Public);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
}

// isEmpty is computed from the ID, so there is a property but no field behind it.
OBJRT_REGISTER(game::ItemResumeData, "", "ItemResumeData")
{
    using T = game::ItemResumeData;
    c.Field("m_itemID", &T::m_itemID, Private);
    c.Field("m_count", &T::m_count, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t, int32_t)>(&T::ctor);
    c.Property("itemID", &T::get_itemID, &T::set_itemID, Public);
    c.Property("count", &T::get_count, &T::set_count, Public);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
}

// Read and FromPlayerState are static, as they produce the record instead of working on one.
OBJRT_REGISTER(game::BattleResumeData, "", "BattleResumeData")
{
    using T = game::BattleResumeData;
    c.Field("m_unitResumeDataList", &T::m_unitResumeDataList, Private);
    c.Field("m_itemResumeDataList", &T::m_itemResumeDataList, Private);
    c.Field("m_currentWave", &T::m_currentWave, Private);
    c.Field("m_coinReward", &T::m_coinReward, Private);
    c.Field("m_rewardList", &T::m_rewardList, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<T::UnitMap>, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Property("unitResumeDataList", &T::get_unitResumeDataList, &T::set_unitResumeDataList, Public);
    c.Property("itemResumeDataList", &T::get_itemResumeDataList, &T::set_itemResumeDataList, Public);
    c.Property("currentWave", &T::get_currentWave, &T::set_currentWave, Public);
    c.Property("coinReward", &T::get_coinReward, &T::set_coinReward, Public);
    c.Property("rewardList", &T::get_rewardList, &T::set_rewardList, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("Read", &T::Read, Public | Static);
    c.Method("FromPlayerState", &T::FromPlayerState, Public | Static);
}

// Names and numbers repeat the DropType declaration in the header; the two must be changed
// together.
OBJRT_REGISTER(game::DropType, "", "DropType")
{
    c.Enum({{"DROP_BURST_CRYSTAL", 0},
            {"DROP_HEART_CRYSTAL", 1},
            {"DROP_COIN", 2},
            {"DROP_KARMA", 3},
            {"DROP_ITEM", 4},
            {"DROP_EVOMATERIAL", 5},
            {"DROP_UNIT", 6}});
}

OBJRT_REGISTER(game::BattleTreasureDataModel, "", "BattleTreasureDataModel")
{
    using T = game::BattleTreasureDataModel;
    c.Field("ItemId", &T::ItemId, Public);
    c.Field("ItemQty", &T::ItemQty, Public);
    c.Field("ItemType", &T::ItemType, Public);
    c.Ctor(&T::ctor);
}

// The list is reachable for writing through the public field, while the property only reads it.
OBJRT_REGISTER(game::BattleTreasureData, "", "BattleTreasureData")
{
    using T = game::BattleTreasureData;
    c.Field("m_itemDataList", &T::m_itemDataList, Public);
    c.Ctor(&T::ctor);
    c.Property("itemDataList", &T::get_itemDataList, nullptr, Public);
}
