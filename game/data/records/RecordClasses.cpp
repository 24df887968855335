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

using objrt::attrs::Public;
using objrt::attrs::Virtual;

OBJRT_REGISTER(game::MUnitEvo, "", "MUnitEvo")
{
    using T = game::MUnitEvo;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MUnitPromoGrowth, "", "MUnitPromoGrowth")
{
    using T = game::MUnitPromoGrowth;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MUnitPromoMaterial, "", "MUnitPromoMaterial")
{
    using T = game::MUnitPromoMaterial;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MUnitPromoEvoMaterial, "", "MUnitPromoEvoMaterial")
{
    using T = game::MUnitPromoEvoMaterial;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MBattlePlacementBonus, "", "MBattlePlacementBonus")
{
    using T = game::MBattlePlacementBonus;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MComboData, "", "MComboData")
{
    using T = game::MComboData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MComboDamange, "", "MComboDamange")
{
    using T = game::MComboDamange;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MGlobal, "", "MGlobal")
{
    using T = game::MGlobal;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MCustomVariable, "", "MCustomVariable")
{
    using T = game::MCustomVariable;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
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
    using T = game::MPlayerLevel;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MLevelReward, "", "MLevelReward")
{
    using T = game::MLevelReward;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MDailyLoginReward, "", "MDailyLoginReward")
{
    using T = game::MDailyLoginReward;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MPlayerExp, "", "MPlayerExp")
{
    using T = game::MPlayerExp;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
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

OBJRT_REGISTER(game::MRecipe, "", "MRecipe")
{
    using T = game::MRecipe;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MItemRecipe, "", "MItemRecipe")
{
    using T = game::MItemRecipe;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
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
