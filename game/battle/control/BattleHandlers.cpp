// The registrations of the battle manager's stage, peddler and controller classes.
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/data/player/WaveData.h"

using namespace objrt::attrs;

// Each string is the name a member is registered under, paired with the C++ member that backs it.
// The fields are registered as Private, and the outside reaches their values through the public
// properties and methods below.
OBJRT_REGISTER(game::StageHandler, "", "StageHandler")
{
    using T = game::StageHandler;
    c.Field("m_stageDataList", &T::m_stageDataList, Private);
    c.Field("m_stageBGM", &T::m_stageBGM, Private);
    c.Field("m_bossBGM", &T::m_bossBGM, Private);
    c.Field("m_currentStageIndex", &T::m_currentStageIndex, Private);
    c.Field("m_battleSetupData", &T::m_battleSetupData, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("initStageData", &T::initStageData, Public | Virtual);
    // A nullptr in the setter position makes the property read-only: battleSetupData and
    // isBossStage can be read but not assigned through it, while the other four take a setter.
    c.Property("battleSetupData", &T::get_battleSetupData, nullptr, Public);
    c.Property("stageDataList", &T::get_stageDataList, &T::set_stageDataList, Public);
    c.Property("currentStageIndex", &T::get_currentStageIndex, &T::set_currentStageIndex, Public);
    c.Property("stageBGM", &T::get_stageBGM, &T::set_stageBGM, Public);
    c.Property("bossBGM", &T::get_bossBGM, &T::set_bossBGM, Public);
    c.Property("isBossStage", &T::get_isBossStage, nullptr, Public);
    c.Method("getCurrentStageData", &T::getCurrentStageData, Public);
    c.Method("getNextStageData", &T::getNextStageData, Public);
    c.Method("increaseStageIndex", &T::increaseStageIndex, Public);
}

// Registers just the constructor and initStageData, under the same name and with the same Virtual
// flag as in StageHandler. No field is registered for this class here.
OBJRT_REGISTER(game::PVPStageHandler, "", "PVPStageHandler")
{
    using T = game::PVPStageHandler;
    c.Ctor(&T::ctor);
    c.Method("initStageData", &T::initStageData, Public | Virtual);
}

// Unlike its two neighbouring fields, currentPeddlerType is registered as Public and has no
// property; the appearance flag is read through didShopPeddlerAppear.
OBJRT_REGISTER(game::ShopPeddlerHandler, "", "ShopPeddlerHandler")
{
    using T = game::ShopPeddlerHandler;
    c.Field("m_boolDidShopPeddlerAppear", &T::m_boolDidShopPeddlerAppear, Private);
    c.Field("currentPeddlerType", &T::currentPeddlerType, Public);
    c.Field("m_objectSpawnedPeddler", &T::m_objectSpawnedPeddler, Private);
    c.Ctor(&T::ctor);
    c.Method("didShopPeddlerAppear", &T::didShopPeddlerAppear, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("despawnShopPeddler", &T::despawnShopPeddler, Public);
}
