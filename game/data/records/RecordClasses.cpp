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
#include "objrt/fmt.h"

using objrt::attrs::Public;
using objrt::attrs::Virtual;

OBJRT_REGISTER(game::MUnitEvo, "", "MUnitEvo")
{
    MORVA_REGISTER_SIMPLE(game::MUnitEvo, MORVA_MUNITEVO_FIELDS)
}

OBJRT_REGISTER(game::MUnitPromoGrowth, "", "MUnitPromoGrowth")
{
    MORVA_REGISTER_SIMPLE(game::MUnitPromoGrowth, MORVA_MUNITPROMOGROWTH_FIELDS)
}

OBJRT_REGISTER(game::MUnitPromoMaterial, "", "MUnitPromoMaterial")
{
    MORVA_REGISTER_SIMPLE(game::MUnitPromoMaterial, MORVA_MUNITPROMOMATERIAL_FIELDS)
    c.Property("ClassType", &T::get_ClassType, nullptr, Public);
}

OBJRT_REGISTER(game::MUnitPromoEvoMaterial, "", "MUnitPromoEvoMaterial")
{
    MORVA_REGISTER_SIMPLE(game::MUnitPromoEvoMaterial, MORVA_MUNITPROMOEVOMATERIAL_FIELDS)
}

OBJRT_REGISTER(game::MBattlePlacementBonus, "", "MBattlePlacementBonus")
{
    using T = game::MBattlePlacementBonus;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MComboData, "", "MComboData")
{
    MORVA_REGISTER_SIMPLE(game::MComboData, MORVA_MCOMBODATA_FIELDS)
}

OBJRT_REGISTER(game::MComboDamange, "", "MComboDamange")
{
    MORVA_REGISTER_SIMPLE(game::MComboDamange, MORVA_MCOMBODAMANGE_FIELDS)
}

OBJRT_REGISTER(game::MGlobal, "", "MGlobal")
{
    using T = game::MGlobal;
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
}

OBJRT_REGISTER(game::MCustomVariable, "", "MCustomVariable")
{
    MORVA_REGISTER_SIMPLE(game::MCustomVariable, MORVA_MCUSTOMVARIABLE_FIELDS)
}

OBJRT_REGISTER(game::MLoadingScreenData, "", "MLoadingScreenData")
{
    using T = game::MLoadingScreenData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MStoryTellingData, "", "MStoryTellingData")
{
    using T = game::MStoryTellingData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MPlayerLevel, "", "MPlayerLevel")
{
    MORVA_REGISTER_SIMPLE(game::MPlayerLevel, MORVA_MPLAYERLEVEL_FIELDS)
}

OBJRT_REGISTER(game::MLevelReward, "", "MLevelReward")
{
    MORVA_REGISTER_SIMPLE(game::MLevelReward, MORVA_MLEVELREWARD_FIELDS)
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    c.Method("IsRewardExist", &T::IsRewardExist, Public);
}

OBJRT_REGISTER(game::MDailyLoginReward, "", "MDailyLoginReward")
{
    MORVA_REGISTER_SIMPLE(game::MDailyLoginReward, MORVA_MDAILYLOGINREWARD_FIELDS)
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    c.Method("GetRewardID", &T::GetRewardID, Public);
    c.Method("GetQuantity", &T::GetQuantity, Public);
}

OBJRT_REGISTER(game::MPlayerExp, "", "MPlayerExp")
{
    MORVA_REGISTER_SIMPLE(game::MPlayerExp, MORVA_MPLAYEREXP_FIELDS)
    c.Property("CurrentLevel", &T::get_CurrentLevel, nullptr, Public);
}

OBJRT_REGISTER(game::MGoldConvLevelData, "", "MGoldConvLevelData")
{
    using T = game::MGoldConvLevelData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MGoldConvDrawData, "", "MGoldConvDrawData")
{
    using T = game::MGoldConvDrawData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MItemEquipment, "", "MItemEquipment")
{
    MORVA_REGISTER_SIMPLE(game::MItemEquipment, MORVA_MITEMEQUIPMENT_FIELDS)
}

OBJRT_REGISTER(game::MCraftingBuildingData, "", "MCraftingBuildingData")
{
    using T = game::MCraftingBuildingData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MCraftingBuilding, "", "MCraftingBuilding")
{
    using T = game::MCraftingBuilding;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MResourceBuilding, "", "MResourceBuilding")
{
    using T = game::MResourceBuilding;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MResourceBuildingsData, "", "MResourceBuildingsData")
{
    using T = game::MResourceBuildingsData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MAchievementData, "", "MAchievementData")
{
    using T = game::MAchievementData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MRefreshCostData, "", "MRefreshCostData")
{
    using T = game::MRefreshCostData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPData, "", "MVIPData")
{
    using T = game::MVIPData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPGachaPool, "", "MVIPGachaPool")
{
    using T = game::MVIPGachaPool;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPGachaFull, "", "MVIPGachaFull")
{
    using T = game::MVIPGachaFull;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MVIPGachaPoolTable, "", "MVIPGachaPoolTable")
{
    c.Ctor(&game::MVIPGachaPoolTable::ctor);
}

OBJRT_REGISTER(game::LevelRewardType, "", "LevelRewardType")
{
    c.Enum({{"LevelRewardTypeSimple", 1}, {"LevelRewardTypeEntire", 2}});
}

OBJRT_REGISTER(game::DailyLoginRewardType, "", "DailyLoginRewardType")
{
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
int32_t MUnitPromoMaterial::get_ClassType()
{
    int32_t classType = 0;
    if (!_nm || !objrt::fmt::TryParseInt32(_nm, classType))
        return 0;
    return classType;
}
}
