// The managed classes of the master records.
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/BattleRuleRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/data/records/SyncRecords.h"
#include "game/data/records/PurchaseLimitRecords.h"
#include "objrt/fmt.h"

using objrt::attrs::Public;
using objrt::attrs::Virtual;

// Each block in this file describes one type through the builder c. The managed name is a string
// literal, so renaming the C++ type does not change it, and whoever looks the class up by name
// depends on that string.
OBJRT_REGISTER(game::MUnitEvo, "", "MUnitEvo")
{
    // The fields come from a list macro defined with the record, so a new field belongs in
    // MORVA_MUNITEVO_FIELDS and needs no edit here. The same holds for the other blocks built on
    // such a list.
    MORVA_REGISTER_SIMPLE(game::MUnitEvo, MORVA_MUNITEVO_FIELDS)
}

OBJRT_REGISTER(game::MUnitPromoGrowth, "", "MUnitPromoGrowth")
{
    MORVA_REGISTER_SIMPLE(game::MUnitPromoGrowth, MORVA_MUNITPROMOGROWTH_FIELDS)
}

OBJRT_REGISTER(game::MUnitPromoMaterial, "", "MUnitPromoMaterial")
{
    // The macro also brings the alias T into scope: the property line after it uses T without
    // declaring it. Extra members therefore have to follow the macro. ClassType has nullptr in the
    // setter's place, so it can only be read; its getter stands at the end of this file.
    MORVA_REGISTER_SIMPLE(game::MUnitPromoMaterial, MORVA_MUNITPROMOMATERIAL_FIELDS)
    c.Property("ClassType", &T::get_ClassType, nullptr, Public);
}

OBJRT_REGISTER(game::MUnitPromoEvoMaterial, "", "MUnitPromoEvoMaterial")
{
    MORVA_REGISTER_SIMPLE(game::MUnitPromoEvoMaterial, MORVA_MUNITPROMOEVOMATERIAL_FIELDS)
}

OBJRT_REGISTER(game::MBattlePlacementBonus, "", "MBattlePlacementBonus")
{
    MORVA_REGISTER_SIMPLE(game::MBattlePlacementBonus, MORVA_MBATTLEPLACEMENTBONUS_FIELDS)
}

OBJRT_REGISTER(game::MBattleConfig, "", "MBattleConfig")
{
    MORVA_REGISTER_SIMPLE(game::MBattleConfig, MORVA_MBATTLECONFIG_FIELDS)
}

OBJRT_REGISTER(game::MAttackType, "", "MAttackType")
{
    MORVA_REGISTER_SIMPLE(game::MAttackType, MORVA_MATTACKTYPE_FIELDS)
}

OBJRT_REGISTER(game::MBattleHiddenBonus, "", "MBattleHiddenBonus")
{
    MORVA_REGISTER_SIMPLE(game::MBattleHiddenBonus, MORVA_MBATTLEHIDDENBONUS_FIELDS)
}

OBJRT_REGISTER(game::MComboData, "", "MComboData")
{
    MORVA_REGISTER_SIMPLE(game::MComboData, MORVA_MCOMBODATA_FIELDS)
}

OBJRT_REGISTER(game::MComboDamange, "", "MComboDamange")
{
    // The managed name keeps the C++ type's spelling letter for letter, so a lookup by name has to
    // ask for MComboDamange as well.
    MORVA_REGISTER_SIMPLE(game::MComboDamange, MORVA_MCOMBODAMANGE_FIELDS)
}

// Spelled out by hand, with its own alias T, because no field list is involved: the class shows a
// constructor and methods but no field.
OBJRT_REGISTER(game::MGlobal, "", "MGlobal")
{
    using T = game::MGlobal;
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    // Marked Virtual like the dictionary methods. Most added methods in the other blocks, such as
    // GetMTFKey, are Public alone.
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
}

OBJRT_REGISTER(game::MCustomVariable, "", "MCustomVariable")
{
    MORVA_REGISTER_SIMPLE(game::MCustomVariable, MORVA_MCUSTOMVARIABLE_FIELDS)
}

OBJRT_REGISTER(game::MLoadingScreenData, "", "MLoadingScreenData")
{
    // LoadingTrigger, added after the list, is a getter without a setter: it can be read by name
    // but not assigned.
    MORVA_REGISTER_SIMPLE(game::MLoadingScreenData, MORVA_MLOADINGSCREENDATA_FIELDS)
    c.Property("LoadingTrigger", &T::get_LoadingTrigger, nullptr, Public);
}

OBJRT_REGISTER(game::MStoryTellingData, "", "MStoryTellingData")
{
    MORVA_REGISTER_SIMPLE(game::MStoryTellingData, MORVA_MSTORYTELLINGDATA_FIELDS)
    c.Property("Position", &T::get_Position, nullptr, Public);
    // GetMTFKey is registered as a method while Position is a property, so the two are found under
    // different kinds of member.
    c.Method("GetMTFKey", &T::GetMTFKey, Public);
}

OBJRT_REGISTER(game::MPlayerLevel, "", "MPlayerLevel")
{
    MORVA_REGISTER_SIMPLE(game::MPlayerLevel, MORVA_MPLAYERLEVEL_FIELDS)
}

OBJRT_REGISTER(game::MLevelReward, "", "MLevelReward")
{
    MORVA_REGISTER_SIMPLE(game::MLevelReward, MORVA_MLEVELREWARD_FIELDS)
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    // RewardType and IsRewardExist are offered beside the listed fields. The property has no
    // setter, so neither gives a way to assign the reward type.
    c.Method("IsRewardExist", &T::IsRewardExist, Public);
}

OBJRT_REGISTER(game::MDailyLoginReward, "", "MDailyLoginReward")
{
    MORVA_REGISTER_SIMPLE(game::MDailyLoginReward, MORVA_MDAILYLOGINREWARD_FIELDS)
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    // GetRewardID and GetQuantity are methods, so they are reached by these full names and not as
    // properties called RewardID or Quantity.
    c.Method("GetRewardID", &T::GetRewardID, Public);
    c.Method("GetQuantity", &T::GetQuantity, Public);
}

OBJRT_REGISTER(game::MPlayerExp, "", "MPlayerExp")
{
    // CurrentLevel is read-only here too, since no setter is passed.
    MORVA_REGISTER_SIMPLE(game::MPlayerExp, MORVA_MPLAYEREXP_FIELDS)
    c.Property("CurrentLevel", &T::get_CurrentLevel, nullptr, Public);
}

OBJRT_REGISTER(game::MGoldConvLevelData, "", "MGoldConvLevelData")
{
    using T = game::MGoldConvLevelData;
    // The string and the member pointer are two separate arguments. They agree for gd, but nothing
    // ties them together, so both need changing when the member is renamed.
    c.Field("gd", &T::gd, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    // Not Virtual, unlike the three methods above it, which are flagged as overridable.
    c.Method("getGoldAmountWithTries", &T::getGoldAmountWithTries, Public);
}

OBJRT_REGISTER(game::MGoldConvDrawData, "", "MGoldConvDrawData")
{
    MORVA_REGISTER_SIMPLE(game::MGoldConvDrawData, MORVA_MGOLDCONVDRAWDATA_FIELDS)
}

OBJRT_REGISTER(game::MGemConversionData, "", "MGemConversionData")
{
    using T = game::MGemConversionData;
    // The values are visible under two sets of names: these short fields and the longer properties
    // further down. The properties have no setters, so under the long names the values can only be
    // read.
    c.Field("gm", &T::gm, Public);
    c.Field("co", &T::co, Public);
    c.Field("sh", &T::sh, Public);
    c.Field("cv", &T::cv, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("Gem", &T::get_Gem, nullptr, Public);
    c.Property("Gold", &T::get_Gold, nullptr, Public);
    c.Property("Shard", &T::get_Shard, nullptr, Public);
    c.Property("MaxNumberOfConversionForTheDay", &T::get_MaxNumberOfConversionForTheDay, nullptr, Public);
}

OBJRT_REGISTER(game::MStaminaRefillData, "", "MStaminaRefillData")
{
    using T = game::MStaminaRefillData;
    // No ToDict, FromDict or getTableName is registered for this class, so code that works by
    // member name cannot convert it to or from a dictionary.
    c.Field("erc", &T::erc, Public);
    c.Field("erl", &T::erl, Public);
    c.Field("nrt", &T::nrt, Public);
    // The other three fields stand beside three read-only properties, but recovered_energy is
    // reached only as a field.
    c.Field("recovered_energy", &T::recovered_energy, Public);
    c.Ctor(&T::ctor);
    c.Property("EnergyRefillCount", &T::get_EnergyRefillCount, nullptr, Public);
    c.Property("EnergyRefillLimit", &T::get_EnergyRefillLimit, nullptr, Public);
    c.Property("NextRefillTime", &T::get_NextRefillTime, nullptr, Public);
}

OBJRT_REGISTER(game::MArenaEnergyRefillData, "", "MArenaEnergyRefillData")
{
    using T = game::MArenaEnergyRefillData;
    // Like MStaminaRefillData, this class registers no dictionary methods. The binding of
    // EnergyRefillCount below uses this class's own T, so a change to the getter of one class has
    // to be repeated for the other if both are to agree.
    c.Field("recovered_arena_energy", &T::recovered_arena_energy, Public);
    c.Field("before_arena_energy", &T::before_arena_energy, Public);
    c.Field("after_arena_energy", &T::after_arena_energy, Public);
    c.Field("erc", &T::erc, Public);
    c.Ctor(&T::ctor);
    c.Property("EnergyRefillCount", &T::get_EnergyRefillCount, nullptr, Public);
}

OBJRT_REGISTER(game::AchievementStatus, "", "AchievementStatus")
{
    // The numbers are typed in here and not taken from the C++ enum, so a changed or added value
    // has to be entered in both places. This applies to each enum block in the file.
    c.Enum({{"None", 0}, {"InProgress", 1}, {"Completed", 2}, {"Claimed", 3}});
}

OBJRT_REGISTER(game::MServerAchievement, "", "MServerAchievement")
{
    using T = game::MServerAchievement;
    // The four fields are public, while the four properties below have no setter.
    c.Field("st", &T::st, Public);
    c.Field("ts", &T::ts, Public);
    c.Field("cc", &T::cc, Public);
    c.Field("ss", &T::ss, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("Status", &T::get_Status, nullptr, Public);
    c.Property("CreatedTime", &T::get_CreatedTime, nullptr, Public);
    c.Property("CurrentCount", &T::get_CurrentCount, nullptr, Public);
    c.Property("ServerSpecific", &T::get_ServerSpecific, nullptr, Public);
    // Status cannot be assigned through its property, so the step to claimed is offered as a
    // method of its own.
    c.Method("SetClaimed", &T::SetClaimed, Public);
}

OBJRT_REGISTER(game::MItemEquipment, "", "MItemEquipment")
{
    MORVA_REGISTER_SIMPLE(game::MItemEquipment, MORVA_MITEMEQUIPMENT_FIELDS)
}

OBJRT_REGISTER(game::MCraftingBuildingData, "", "MCraftingBuildingData")
{
    // CompareBuildings is registered here and again for MResourceBuildingsData. Each block binds
    // the function of its own T, so the two have only the name in common.
    MORVA_REGISTER_SIMPLE(game::MCraftingBuildingData, MORVA_MCRAFTINGBUILDINGDATA_FIELDS)
    c.Method("CompareBuildings", &T::CompareBuildings, Public);
}

OBJRT_REGISTER(game::MCraftingBuilding, "", "MCraftingBuilding")
{
    using T = game::MCraftingBuilding;
    // No field is registered for this class or for MResourceBuilding, so code that walks the
    // registered fields finds none on either.
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MResourceBuilding, "", "MResourceBuilding")
{
    using T = game::MResourceBuilding;
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MResourceBuildingsData, "", "MResourceBuildingsData")
{
    MORVA_REGISTER_SIMPLE(game::MResourceBuildingsData, MORVA_MRESOURCEBUILDINGSDATA_FIELDS)
    c.Method("CompareBuildings", &T::CompareBuildings, Public);
}

OBJRT_REGISTER(game::MItemRequest, "", "MItemRequest")
{
    using T = game::MItemRequest;
    // This macro covers only the fields. The constructor, FromDict and ToDict are added by hand
    // below, and getTableName is not registered for this class.
    MORVA_REGISTER_FIELDS(MORVA_MITEMREQUEST_FIELDS)
    c.Property("emid", nullptr, &T::set_emid, Public);
    // Here the getter's place holds nullptr and the setter is given, the reverse of the other
    // blocks. This property and its neighbours can be assigned but not read by name.
    c.Property("mid", nullptr, &T::set_mid, Public);
    c.Property("uid", nullptr, &T::set_uid, Public);
    c.Property("emq", nullptr, &T::set_emq, Public);
    c.Property("mq", nullptr, &T::set_mq, Public);
    c.Property("uq", nullptr, &T::set_uq, Public);
    c.Ctor(&T::ctor);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::AchievementCategory, "", "AchievementCategory")
{
    // The values start at 1, so a zero-initialised category matches none of the names.
    // AchievementStatus differs in this: its 0 is "None".
    c.Enum({{"OneTime", 1}, {"Repeatable", 2}, {"Daily", 3}});
}

OBJRT_REGISTER(game::MAchievementData, "", "MAchievementData")
{
    MORVA_REGISTER_SIMPLE(game::MAchievementData, MORVA_MACHIEVEMENTDATA_FIELDS)
    c.Property("Category", &T::get_Category, nullptr, Public);
    // Type and Category are both getters without setters, added after the macro because they need
    // its T.
    c.Property("Type", &T::get_Type, nullptr, Public);
}

OBJRT_REGISTER(game::MRefreshCostData, "", "MRefreshCostData")
{
    MORVA_REGISTER_SIMPLE(game::MRefreshCostData, MORVA_MREFRESHCOSTDATA_FIELDS)
}

OBJRT_REGISTER(game::MVIPData, "", "MVIPData")
{
    // ToString is registered as Virtual, here and in the two gacha blocks after this one, so a
    // call through a base type can reach the record's own text.
    MORVA_REGISTER_SIMPLE(game::MVIPData, MORVA_MVIPDATA_FIELDS)
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPGachaPool, "", "MVIPGachaPool")
{
    MORVA_REGISTER_SIMPLE(game::MVIPGachaPool, MORVA_MVIPGACHAPOOL_FIELDS)
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPGachaFull, "", "MVIPGachaFull")
{
    MORVA_REGISTER_SIMPLE(game::MVIPGachaFull, MORVA_MVIPGACHAFULL_FIELDS)
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPGachaPoolTable, "", "MVIPGachaPoolTable")
{
    // No macro and no alias are used in this block, so the class name is written out in full. Only
    // the constructor and GetItemsFromPool are registered.
    c.Ctor(&game::MVIPGachaPoolTable::ctor);
    c.Method("GetItemsFromPool", &game::MVIPGachaPoolTable::GetItemsFromPool, Public);
}

OBJRT_REGISTER(game::LevelRewardType, "", "LevelRewardType")
{
    // As with AchievementCategory, 0 has no name here.
    c.Enum({{"LevelRewardTypeSimple", 1}, {"LevelRewardTypeEntire", 2}});
}

OBJRT_REGISTER(game::DailyLoginRewardType, "", "DailyLoginRewardType")
{
    // The values have gaps: 2 is absent, and after 8 the list jumps to 26, 27 and 41. An entry's
    // place in the list therefore says nothing about its value: "MorvaPass" is the ninth entry but
    // has the value 26.
    c.Enum({{"None", 0},
            {"Gold", 1},
            {"Item", 3},
            {"Material", 4},
            {"Diamonds", 5},
            {"Unit", 6},
            {"EvolutionMaterial", 7},
            {"Energy", 8},
            {"MorvaPass", 26},
            {"ArenaCoin", 27},
            {"Shard", 41}});
}

namespace game
{
// Reads the class type out of the record's text field _nm as a decimal number, so "12" gives 12.
// The text is parsed anew on every call, so a changed _nm shows up at once.
int32_t MUnitPromoMaterial::get_ClassType()
{
    int32_t classType = 0;
    // The null test comes first, so the parser is never called without a text. A missing text and
    // one that is not a number, such as "abc", both give 0, which callers cannot tell apart from a
    // real "0". Returning the literal 0 also means the result does not depend on what a failed
    // parse leaves in classType.
    if (!_nm || !objrt::fmt::TryParseInt32(_nm, classType))
        return 0;
    return classType;
}
}
