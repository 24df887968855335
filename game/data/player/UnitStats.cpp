// A unit's records, caps, stats, pieces, power and experience, computed on every
// call from the unit's fields and the master data.
#include "game/data/player/WaveData.h"

#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;

// Truncation toward zero; NaN and values out of range give int32 min, as the
// processor's conversion does.
int32_t TruncateToInt32(float value)
{
    // Above 2^31 in size floats are 256 apart, so -2147483904 is the first float below int32 min
    // and the strict test still lets int32 min through. The upper limit is 2^31 itself, since
    // 2147483647 has no exact float. The negated form also catches NaN, for which both comparisons
    // are false.
    if (!(value > -2147483904.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace
{
template <class T> Ref<T> Record(int64_t id, const char* table)
{
    return records::LookUp(id, table).As<T>();
}

// The largest record id of a table, from 0.
template <class T> int32_t LargestId(const char* table)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<T>> records = manager ? manager->GetMetaTable<UlviBase::MetaTable<T>>(table) : nullptr;
    int32_t largest = 0;
    if (!records || !records->data)
        return largest;
    for (auto entry : *records->data)
        if (entry.value && static_cast<int64_t>(entry.value->get_ID()) > largest)
            largest = static_cast<int32_t>(entry.value->get_ID());
    return largest;
}

// A decimal integer, 0 when the text is none or no number.
int32_t ParseOrZero(const Ref<String>& text)
{
    int32_t value = 0;
    if (!text || !objrt::fmt::TryParseInt32(text, value))
        return 0;
    return value;
}

// Per primary stat: the record's base and the class's growth.
struct Primary
{
    int32_t (MPlayerUnitData::*base)();
    float (MUnitClass::*growth)();
};
constexpr Primary kHP{&MPlayerUnitData::get_HP, &MUnitClass::get_HpGrowth};
constexpr Primary kAtk{&MPlayerUnitData::get_Atk, &MUnitClass::get_AtkGrowth};
constexpr Primary kDef{&MPlayerUnitData::get_Def, &MUnitClass::get_DefGrowth};
constexpr Primary kRec{&MPlayerUnitData::get_Rec, &MUnitClass::get_RecGrowth};
constexpr Primary kDex{&MPlayerUnitData::get_Dex, &MUnitClass::get_DexGrowth};

// Which of level, rarity and rank a preview raises by one.
struct Step
{
    int32_t level = 0;
    int32_t rarity = 0;
    int32_t rank = 0;
};

// The level comes from the caller, so the same body serves current totals and queries such as
// GetHPAtLevel. The step is added before CalculateStat applies its caps, so a preview at the cap
// equals the current value. Without a unit record or class record the stat is 0.
int32_t Stat(Unit& unit, const Primary& stat, int32_t level, Step step)
{
    Ref<MPlayerUnitData> meta = unit.getMetaUnitData();
    Ref<MUnitClass> growth = unit.GetUnitClassType();
    if (!meta || !growth)
        return 0;
    // GetRarity is used rather than the field because it replaces an unset, negative rarity with
    // the record's base.
    return unit.CalculateStat(((*meta).*stat.base)(), ((*growth).*stat.growth)(), level + step.level,
                              unit.GetRarity() + step.rarity, unit.rank + step.rank);
}
}

Ref<MUnit> Unit::getMetaUnit()
{
    return Record<MUnit>(unit_id, "unit_stats");
}

Ref<MUnitClass> Unit::GetUnitClassType()
{
    // A type of 0 means not filled in yet. It is taken once from the unit's record and the player
    // is marked changed, because ToDict saves the type.
    if (unit_type == 0)
    {
        Ref<MPlayerUnitData> meta = getMetaUnitData();
        if (!meta)
            return nullptr;
        unit_type = meta->get_ClassType();
        MarkPlayerDirty();
    }
    return Record<MUnitClass>(unit_type, "class_type_data");
}

int32_t Unit::get_MaxLevel()
{
    Ref<MPlayerUnitData> meta = getMetaUnitData();
    return meta ? meta->get_MaxLevel() : 0;
}

// The cap is the largest record id, so adding a record with a higher id to promotion_growth raises
// it.
int32_t Unit::get_MaxPromoRank()
{
    return LargestId<MUnitPromoGrowth>("promotion_growth");
}

// The record test matters: without a record the level is 1 and the maximum 0, and the comparison
// alone would answer true.
bool Unit::IsMaxLevel()
{
    return getMetaUnitData() && GetCurrentLevel() >= get_MaxLevel();
}

bool Unit::IsHighestLevel()
{
    return getMetaUnitData() && GetCurrentLevel() == get_MaxLevel();
}

// Without a record the modifier is 0, which drops this part from the sum in CalculateStat instead
// of failing.
float Unit::GetRarityModifier(int32_t value)
{
    Ref<MUnitEvo> evo = Record<MUnitEvo>(value, "evolution_data");
    return evo ? evo->get_StatMod() : 0.0f;
}

float Unit::GetRankModifier(int32_t value)
{
    Ref<MUnitPromoGrowth> growth = Record<MUnitPromoGrowth>(value, "promotion_growth");
    return growth ? growth->get_GrowthMod() : 0.0f;
}

// The modifiers scale only the growth, not the base. With base 100, growth 2.5, level 10 and
// modifiers 1.0 and 0.5, it is 100 + 25 * 1.5 = 137.5, cut to 137.
int32_t Unit::CalculateStat(int32_t baseValue, float levelGrowth, int32_t level, int32_t rarity, int32_t rank)
{
    level = std::min(level, get_MaxLevel());
    rarity = std::min(rarity, get_MaxEvolve());
    rank = std::min(rank, get_MaxPromoRank());
    float modifier = GetRarityModifier(rarity) + GetRankModifier(rank);
    float grown = static_cast<float>(level) * levelGrowth;
    float result = static_cast<float>(baseValue) + grown * modifier;
    return TruncateToInt32(result);
}

// Writes five methods per stat: for HP these are GetHPAtLevel, the total, and the three previews,
// whose Step raises level, rarity or rank by one. The names are passed in whole because their
// spelling varies, as in GetTotalDefense and GetNextLevelDefence, and the registration in
// WaveData.cpp spells them the same way.
#define VANTA_UNIT_DEFINE_PRIMARY(Stat_, spec, Total, NextLevel, NextRarity, NextRank)                                 \
    int32_t Unit::Get##Stat_##AtLevel(int32_t level) { return Stat(*this, spec, level, {}); }                           \
    int32_t Unit::Total() { return Stat(*this, spec, GetCurrentLevel(), {}); }                                          \
    int32_t Unit::NextLevel() { return Stat(*this, spec, GetCurrentLevel(), {1, 0, 0}); }                               \
    int32_t Unit::NextRarity() { return Stat(*this, spec, GetCurrentLevel(), {0, 1, 0}); }                              \
    int32_t Unit::NextRank() { return Stat(*this, spec, GetCurrentLevel(), {0, 0, 1}); }
VANTA_UNIT_DEFINE_PRIMARY(HP, kHP, GetTotalHP, GetNextLevelHP, GetNextRarityHP, GetNextPromoRankHP)
VANTA_UNIT_DEFINE_PRIMARY(Def, kDef, GetTotalDefense, GetNextLevelDefence, GetNextRarityDef, GetNextPromoRankDef)
VANTA_UNIT_DEFINE_PRIMARY(Atk, kAtk, GetTotalAttack, GetNextLevelAttack, GetNextRarityAtk, GetNextPromoRankAtk)
VANTA_UNIT_DEFINE_PRIMARY(Rec, kRec, GetTotalRecovery, GetNextLevelRecovery, GetNextRarityRec, GetNextPromoRankRec)
VANTA_UNIT_DEFINE_PRIMARY(Dex, kDex, GetTotalDex, GetNextLevelDex, GetNextRarityDex, GetNextPromoRankDex)
#undef VANTA_UNIT_DEFINE_PRIMARY

#define VANTA_UNIT_DEFINE_SECONDARY(Name, Property)                                                                    \
    int32_t Unit::Name()                                                                                               \
    {                                                                                                                  \
        Ref<MPlayerUnitData> meta = getMetaUnitData();                                                                 \
        return meta ? CalculateSecondaryStat(meta->get_##Property()) : 0;                                              \
    }
VANTA_UNIT_SECONDARY_STATS(VANTA_UNIT_DEFINE_SECONDARY)
#undef VANTA_UNIT_DEFINE_SECONDARY

int32_t Unit::CalculateSecondaryStat(Ref<String> value)
{
    if (!value || value->Length() == 0)
        return 0;
    // The text is "base;increase", and the increase counts once per level: "12;3" at level 5 gives
    // 12 + 3 * 5 = 27, while "12" alone stays 12. A third part, as in "12;3;9", is ignored.
    std::string text = objrt::ToUtf8(value);
    size_t cut = text.find(';');
    int32_t base = ParseOrZero(String::NewUtf8(text.substr(0, cut)));
    int32_t increase = 0;
    if (cut != std::string::npos)
    {
        size_t next = text.find(';', cut + 1);
        increase = ParseOrZero(String::NewUtf8(text.substr(cut + 1, next == std::string::npos ? next : next - cut - 1)));
    }
    // The sum is done unsigned so that it wraps on overflow, which signed arithmetic does not
    // define.
    return static_cast<int32_t>(static_cast<uint32_t>(increase) * static_cast<uint32_t>(GetCurrentLevel()) +
                                static_cast<uint32_t>(base));
}

// Types live in the equipment records, not in the map's keys, so the worn pieces are walked. A
// piece with no record is skipped.
Ref<Equipment> Unit::GetEquipmentOfType(EquipmentType type)
{
    if (!equipments)
        return nullptr;
    for (auto entry : *equipments)
    {
        Ref<MItemEquipment> meta = entry.value ? entry.value->GetMetaEquipment() : nullptr;
        if (meta && meta->get_Type() == static_cast<int32_t>(type))
            return entry.value;
    }
    return nullptr;
}

Ref<Equipment> Unit::GetEquipment(uint32_t equipmentId)
{
    Ref<Equipment> piece = nullptr;
    if (equipments)
        equipments->TryGetValue(objrt::fmt::ToString(equipmentId), piece);
    return piece;
}

int32_t Unit::GetTotalPower()
{
    Ref<Equipment> weapon = GetWeapon();
    Ref<Equipment> armor = GetArmor();
    Ref<Equipment> accessory = GetAccessory();
    // A stat is summed over the three pieces first and cut once: a weapon at 10.6 and an armor at
    // 5.6 give 16, where cutting each would give 15. A missing piece counts 0.
    auto pieces = [&](float (Equipment::*stat)()) {
        float sum = (weapon ? ((*weapon).*stat)() : 0.0f) + (armor ? ((*armor).*stat)() : 0.0f);
        sum = sum + (accessory ? ((*accessory).*stat)() : 0.0f);
        return TruncateToInt32(sum);
    };
    uint32_t power = static_cast<uint32_t>(GetTotalAttack()) + static_cast<uint32_t>(GetTotalHP() / 3) +
                     static_cast<uint32_t>(GetTotalDefense()) + static_cast<uint32_t>(GetTotalDex()) +
                     static_cast<uint32_t>(GetTotalRecovery());
    power += static_cast<uint32_t>(pieces(&Equipment::get_Atk)) + static_cast<uint32_t>(pieces(&Equipment::get_Def)) +
             static_cast<uint32_t>(pieces(&Equipment::get_Dex)) + static_cast<uint32_t>(pieces(&Equipment::get_Rec));
    return static_cast<int32_t>(power);
}

uint32_t Unit::GetXPForLevel(int32_t level)
{
    Ref<MUnitExp> record = Record<MUnitExp>(level, "unit_xp_data");
    return record ? record->get_Exp() : 0u;
}

uint32_t Unit::GetLevelXP(int32_t level)
{
    return level <= get_MaxLevel() ? GetXPForLevel(level) : 0u;
}

int32_t Unit::GetMaxExpOnLevel(int32_t currentlevel)
{
    if (!getMetaUnitData())
        return 0;
    return static_cast<int32_t>(GetXPForLevel(currentlevel));
}

// Returns a fraction of the current level's span, not a number out of 100. If level 2 ends at 100
// and level 3 at 300, a unit at level 3 with exp 150 gives 50 / 200 = 0.25. Level 1 starts from 0.
float Unit::GetCurrentExpPercent()
{
    int32_t level = GetCurrentLevel();
    uint32_t previous = level >= 2 ? GetXPForLevel(level - 1) : 0u;
    uint32_t next = GetXPForLevel(level);
    uint32_t span = next - previous;
    if (span == 0)
        return 0.0f;
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(exp) - previous)) / static_cast<float>(span);
}

namespace
{
// Sameness is judged by object address, not by id, and the first arrival keeps its place in the
// list.
void AddOnce(const Ref<UlviBase::MetaObjectList>& list, const Ref<UlviBase::MetaObjectList>& from)
{
    for (int32_t i = 0; from && i < from->get_Count(); ++i)
    {
        Ref<UlviBase::MBaseObject> record = from->get_Item(i);
        bool held = false;
        for (int32_t k = 0; k < list->get_Count() && !held; ++k)
            held = list->get_Item(k).Raw() == record.Raw();
        if (!held)
            list->Add(record);
    }
}
}

Ref<UlviBase::MetaObjectList> Unit::GetAllMetaObjects()
{
    auto list = objrt::New<UlviBase::MetaObjectList>();
    // A mob's kind is looked up among the playable units too, whatever it caches.
    Ref<MPlayerUnitData> meta = Record<MPlayerUnitData>(unit_id, "unit_data");
    if (!meta)
    {
        D::Error(String::NewUtf8("Get All Meta Objects Failed!"), false);
        // An empty list rather than null: MobUnit::GetAllMetaObjects goes on to add to it, and a
        // wave walks it.
        return list;
    }
    AddOnce(list, meta->GetAllMetaObjects());
    return list;
}

Ref<MMobUnitData> MobUnit::getMetaMobData()
{
    // Fills the same _refData slot as Unit::getMetaUnitData, but from monster_data. The slot is
    // not refilled while set, which is why ChangeMobID has to empty it.
    if (!_refData)
        _refData = records::LookUp(unit_id, "monster_data");
    return _refData.As<MMobUnitData>();
}

void MobUnit::ChangeMobID(uint32_t mob_id)
{
    unit_id = mob_id;
    RefreshMeta();
    // The cached record is the old kind's.
    _refData = nullptr;
}

Ref<UlviBase::MetaObjectList> MobUnit::GetAllMetaObjects()
{
    Ref<UlviBase::MetaObjectList> list = Unit::GetAllMetaObjects();
    // The reward id is read as an items_main_group id only for type ITEM; other rewards add
    // nothing.
    if (reward_item && reward_item->get_RewardType() == ItemType::ITEM)
        if (Ref<MItemMainGroup> group = Record<MItemMainGroup>(reward_item->get_Reward(), "items_main_group"))
            AddOnce(list, group->GetAllMetaObjects());
    return list;
}

Ref<UlviBase::MetaObjectList> WaveData::GetAllMetaObjects()
{
    // Mobs of one kind bring the same records, so the list goes through AddOnce and holds each
    // once. A null list or a null mob is passed over.
    auto list = objrt::New<UlviBase::MetaObjectList>();
    for (int32_t i = 0; mobUnits && i < mobUnits->get_Count(); ++i)
        if (Ref<MobUnit> mob = mobUnits->get_Item(i))
            AddOnce(list, mob->GetAllMetaObjects());
    return list;
}
}
