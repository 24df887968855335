/*
 * Registers the test-data components and the wave record with the object runtime, giving the
 * fields and properties the names by which it knows them. Properties with a null setter are
 * read-only through the registration, while the two base-data properties can also be written. The
 * one constructor defined here belongs to the monster container, which needs a starting kind.
 */
#include "game/battle/data/TestDataContainers.h"

#include "game/data/player/BattleData.h"

namespace game
{
void MMobBaseDataContainer::ctor()
{
    // The base constructor runs first, as in the other containers; the base data is left for
    // set_baseData or the registered field to supply.
    VantaEngine::RiziBehaviour::ctor();
    m_mobType = MobType::NORMAL;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MMobBaseDataContainer, "", "MMobBaseDataContainer")
{
    using T = game::MMobBaseDataContainer;
    c.Field("m_mobType", &T::m_mobType, Private);
    c.Field("m_baseData", &T::m_baseData, Private);
    c.Ctor(&T::ctor);
    // The kind has no setter, so it changes through the m_mobType field, whereas the base data can
    // be replaced through its property.
    c.Property("mobType", &T::get_mobType, nullptr, Public);
    c.Property("baseData", &T::get_baseData, &T::set_baseData, Public);
}

OBJRT_REGISTER(game::MPlayerBaseDataContainer, "", "MPlayerBaseDataContainer")
{
    using T = game::MPlayerBaseDataContainer;
    c.Field("m_baseData", &T::m_baseData, Private);
    c.Ctor(&T::ctor);
    c.Property("baseData", &T::get_baseData, &T::set_baseData, Public);
}

OBJRT_REGISTER(game::WaveTestData, "", "WaveTestData")
{
    using T = game::WaveTestData;
    // The wave record is a plain object and not a component; it is the one type here that is
    // marked serializable explicitly.
    c.Serializable();
    c.Field("m_mobContainers", &T::m_mobContainers, Private);
    c.Ctor(&T::ctor);
    c.Property("mobContainerList", &T::get_mobContainerList, nullptr, Public);
}

OBJRT_REGISTER(game::PVETestDataContainer, "", "PVETestDataContainer")
{
    using T = game::PVETestDataContainer;
    c.Field("m_waveDataList", &T::m_waveDataList, Private);
    c.Field("m_playerDataStoreList", &T::m_playerDataStoreList, Private);
    c.Ctor(&T::ctor);
    c.Property("waveDataList", &T::get_waveDataList, nullptr, Public);
    c.Property("playerDataStoreList", &T::get_playerDataStoreList, nullptr, Public);
}

OBJRT_REGISTER(game::PVPTestDataContainer, "", "PVPTestDataContainer")
{
    using T = game::PVPTestDataContainer;
    c.Field("m_playerDataStoreList", &T::m_playerDataStoreList, Private);
    c.Field("m_opponentDataStoreList", &T::m_opponentDataStoreList, Private);
    c.Ctor(&T::ctor);
    c.Property("playerDataStoreList", &T::get_playerDataStoreList, nullptr, Public);
    c.Property("opponentDataStoreList", &T::get_opponentDataStoreList, nullptr, Public);
}

OBJRT_REGISTER(game::ProcessDataContainer, "", "ProcessDataContainer")
{
    using T = game::ProcessDataContainer;
    c.Field("m_processData", &T::m_processData, Private);
    c.Ctor(&T::ctor);
    c.Property("processData", &T::get_processData, nullptr, Public);
}

OBJRT_REGISTER(game::SkillBaseDataContainer, "", "SkillBaseDataContainer")
{
    using T = game::SkillBaseDataContainer;
    c.Field("m_skillBaseData", &T::m_skillBaseData, Private);
    c.Ctor(&T::ctor);
    c.Property("skillBaseData", &T::get_skillBaseData, nullptr, Public);
}

OBJRT_REGISTER(game::UnitDataContainer, "", "UnitDataContainer")
{
    using T = game::UnitDataContainer;
    c.Ctor(&T::ctor);
    // Flagged Virtual to match the C++ getter, which derived containers can override. There is no
    // field to register because this class stores no unit data.
    c.Property("unitData", &T::get_unitData, nullptr, Public | Virtual);
}
